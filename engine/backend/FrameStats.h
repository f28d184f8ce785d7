// Figures of the windowed game's frames, taken while it plays as usual: the
// start and the work (update, draw, present) of every presented frame, and
// when the moments of the start first reached the screen. Off unless the run
// asks for it (--frame-stats); then the window's loop records here and logs
// the summary when it ends.
//
// The game names its moments with mark() (the title coming, a move to a
// screen) and its long steps with begin()/end() (the atlases loading); a
// mark is stamped with the next presented frame and starts a new section of
// the figures. All of it does nothing while no recorder runs. Main thread
// only.
//
// Times are seconds since the process started (the kernel's start time of
// the process, so loading the program counts too).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    // Frames in the first second of a section (a screen coming in, its
    // pictures loading) are figured apart from the steady frames after them.
    static constexpr double kSettleSeconds = 1.0;
    // About an hour at 60 Hz; later frames are only counted.
    static constexpr size_t kMaxFrames = 216000;

    explicit FrameStats(double frameInterval = 1.0 / 60);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // Seconds since the process started.
    static double now();
    static void mark(const std::string& what);
    static void begin(const std::string& what);
    static void end(const std::string& what);

    // Around one pass of the loop: t from now(). A pass that presents
    // nothing (the background) breaks the chain of intervals.
    void frameBegin(double t);
    // Where the update ends and the drawing starts; the figures then show
    // the update and the drawing apart.
    void drawBegin(double t);
    // Where the present starts, when it is a step of its own (it may wait
    // for the screen's refresh); the figures then show it apart.
    void presentBegin(double t);
    void frameEnd(double t, bool presented);

    // The figures as lines of key=value pairs, the first word naming the line:
    //   start first_frame_s=..  mark=NAME marked_s=.. shown_s=..  span=NAME begin_s=.. end_s=.. took_s=..
    //   frames section=NAME from_s=.. frames=.. interval_mean_ms=.. ..
    // (work_*, and update_*, draw_*, present_* where the frames told them)
    std::vector<std::string> summary() const;
    size_t framesPresented() const { return presented_; }

private:
    struct Frame {
        double start;
        double interval; // from the frame before, < 0 when there was none
        double work;
        double update;  // the part of the work before the drawing, < 0 when not told
        double draw;    // from there to the present (or the end), < 0 when not told
        double present; // the part of the work spent presenting, < 0 when not told
    };
    struct Mark {
        std::string name;
        double marked;
        double shown = -1;
        size_t frame = 0; // the first frame that showed it
    };
    struct Span {
        std::string name;
        double begin;
        double end = -1;
    };
    static FrameStats*& running();
    std::string sectionLine(const std::string& name, size_t from, size_t to) const;

    double interval_;
    std::vector<Frame> frames_;
    std::vector<Mark> marks_;
    std::vector<Span> spans_;
    double frameStart_ = -1;
    double drawStart_ = -1;
    double presentStart_ = -1;
    double lastStart_ = -1; // of the presented frame before, < 0 after a break
    size_t presented_ = 0;
    size_t unstamped_ = 0; // marks not yet shown
};

} // namespace engine
