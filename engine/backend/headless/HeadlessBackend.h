// Runs the game without a window, on the virtual clock: every frame moves
// the clock by exactly 1/60 s, lets the silent recording audio device notice
// sounds that ended, and runs the director's main loop. While the director
// is stopped (the game went to the background) frames still move the clock
// but run nothing. Input comes from the caller (the script runner, tests) in
// design coordinates; screenshots are drawn by the pixman compositor at the
// frame size.
#pragma once

#include "engine/backend/AppLifecycle.h"
#include "engine/base/Geometry.h"
#include "engine/event/Touch.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Application;
class PixmanRenderer;
class RecordingAudioDevice;

class HeadlessBackend {
public:
    static constexpr double kFrameTime = 1.0 / 60;
    // One shake on the desktop and in scripts: two readings of this many g.
    static constexpr double kShakeG = 2.0;

    explicit HeadlessBackend(Size frameSize = Size(1080, 1920));
    ~HeadlessBackend();

    // Installs the recording audio device and the view, records the context
    // attributes and calls the launch handler. False when it refused.
    bool start(Application& app);
    bool isStarted() const { return lifecycle_.isLaunched(); }

    void runFrame();
    void runFrames(int64_t count);
    // Whole frames: seconds * 60, rounded.
    void runSeconds(double seconds);
    uint64_t framesRun() const { return frames_; }

    // The application's background and foreground handlers; a repeated
    // background (or foreground) is ignored, as the phone never sends two.
    void background();
    void foreground();
    bool isInBackground() const { return lifecycle_.isInBackground(); }

    void touch(TouchPhase phase, Vec2 designPoint, int id = 0);
    // The key goes down and up at once.
    void key(int keyCode);
    void acceleration(double x, double y, double z);
    void shake();

    // The frame as the player would see it, frame-size pixels.
    Image capture() const;
    bool saveScreenshot(const std::string& path) const;

    // The way out: the background path (unless already there), then the end.
    void shutdown();

    Size frameSize() const { return frameSize_; }
    // The device the run plays into, or null when something replaced it.
    static RecordingAudioDevice* recordingDevice();

private:
    Size frameSize_;
    AppLifecycle lifecycle_;
    bool shutDown_ = false;
    uint64_t frames_ = 0;
    mutable std::unique_ptr<PixmanRenderer> shooter_; // draws the screenshots
};

} // namespace engine
