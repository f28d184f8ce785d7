/*
 * Records the timing of each frame and the named moments around it, and turns them into log lines.
 * The loop calls frameBegin(), optionally drawBegin() and presentBegin(), then frameEnd(), which
 * works out the durations, stamps waiting marks and stores the frame. mark(), begin() and end()
 * are static and find the recorder through running(). summary() cuts the stored frames into
 * sections at the marks and has sectionLine() figure each one. All times count from origin(), so
 * frames, marks and spans can be compared.
 */
#include "engine/backend/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the process has run, from the kernel's record of its start (in
// clock ticks since boot); negative when it cannot be read.
double processAge()
{
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program's name may hold spaces and brackets: the fields start after the last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long startTicks = 0;
    // Field 22 is the start time; the stream now begins at field 3.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::stoull(field);
    timespec boot{};
    const long ticks = sysconf(_SC_CLK_TCK);
    // A record that is too short leaves startTicks at 0 and ends here as unreadable.
    if (startTicks == 0 || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return -1;
    // Both figures count from boot: 50000 ticks at 100 a second is a start at 500 s, so a boot
    // clock of 512.5 s gives an age of 12.5 s.
    return boot.tv_sec + boot.tv_nsec * 1e-9 - static_cast<double>(startTicks) / ticks;
}

// Works the zero of all times out once, on the first call, by stepping back the process's age from
// the steady clock. If the age cannot be read, that first call itself becomes zero.
SteadyClock::time_point origin()
{
    static const SteadyClock::time_point start = [] {
        const auto t = SteadyClock::now();
        const double age = processAge();
        return age >= 0
                   ? t - std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(age))
                   : t;
    }();
    return start;
}

struct Figures {
    double mean = 0, median = 0, p99 = 0, max = 0;
};

// Takes a copy because it sorts. An even count gives the upper of the two middle values as the
// median; with 150 values p99 is index 148, and an empty list gives zeros.
Figures figures(std::vector<double> v)
{
    Figures f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    f.mean = sum / v.size();
    f.median = v[v.size() / 2];
    f.p99 = v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.99))];
    f.max = v.back();
    return f;
}

std::string ms(double seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", seconds * 1000);
    return buf;
}

std::string sec(double seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", seconds);
    return buf;
}

void put(std::ostringstream& out, const char* what, const Figures& f)
{
    out << ' ' << what << "_mean_ms=" << ms(f.mean) << ' ' << what << "_median_ms=" << ms(f.median) << ' '
        << what << "_p99_ms=" << ms(f.p99) << ' ' << what << "_max_ms=" << ms(f.max);
}

} // namespace

// Returns a reference, so the constructor and destructor can set the pointer through it.
FrameStats*& FrameStats::running()
{
    static FrameStats* current = nullptr;
    return current;
}

FrameStats::FrameStats(double frameInterval) : interval_(frameInterval)
{
    // Fixes the zero before any frame is timed.
    origin();
    frames_.reserve(4096);
    running() = this;
}

FrameStats::~FrameStats()
{
    // A newer recorder may have taken over, and its pointer must stay.
    if (running() == this) running() = nullptr;
}

double FrameStats::now()
{
    return std::chrono::duration<double>(SteadyClock::now() - origin()).count();
}

void FrameStats::mark(const std::string& what)
{
    FrameStats* s = running();
    if (!s) return;
    s->marks_.push_back({what, now()});
    // The count spares frameEnd() a search through the marks when none is waiting.
    ++s->unstamped_;
}

void FrameStats::begin(const std::string& what)
{
    if (FrameStats* s = running()) s->spans_.push_back({what, now()});
}

void FrameStats::end(const std::string& what)
{
    FrameStats* s = running();
    if (!s) return;
    // Searches from the newest, so nested spans of one name close inner first. An end() with no
    // open span of that name does nothing.
    for (auto it = s->spans_.rbegin(); it != s->spans_.rend(); ++it)
        if (it->name == what && it->end < 0) {
            it->end = now();
            return;
        }
}

void FrameStats::frameBegin(double t)
{
    frameStart_ = t;
}

void FrameStats::drawBegin(double t)
{
    drawStart_ = t;
}

void FrameStats::presentBegin(double t)
{
    presentStart_ = t;
}

// Splits the frame at the times it was told. Begun at 10.000 s, drawing at 10.004, presenting at
// 10.009 and ended at 10.016, it has 4 ms of update, 5 of draw, 7 of present and 16 of work.
// Without presentBegin() the draw runs to the end, 12 ms.
void FrameStats::frameEnd(double t, bool presented)
{
    const double present = presentStart_ < 0 ? -1 : t - presentStart_;
    const bool split = drawStart_ >= 0 && frameStart_ >= 0;
    const double update = split ? drawStart_ - frameStart_ : -1;
    const double draw = split ? (presentStart_ < 0 ? t : presentStart_) - drawStart_ : -1;
    // Cleared so that a later frame which does not tell these times cannot inherit them.
    presentStart_ = -1;
    drawStart_ = -1;
    // With lastStart_ cleared, the next presented frame has no interval, and a stay in the
    // background does not show up as one huge frame. Waiting marks keep waiting.
    if (!presented || frameStart_ < 0) {
        lastStart_ = -1;
        return;
    }
    // This is also the frame's position in frames_ until that is full; from then on only the count
    // grows.
    const size_t index = presented_++;
    if (unstamped_ > 0) {
        for (auto& m : marks_)
            if (m.shown < 0) {
                m.shown = t;
                m.frame = index;
            }
        unstamped_ = 0;
    }
    if (frames_.size() < kMaxFrames)
        frames_.push_back({frameStart_, lastStart_ < 0 ? -1 : frameStart_ - lastStart_, t - frameStart_,
                           update, draw, present});
    lastStart_ = frameStart_;
    frameStart_ = -1;
}

// `from` must be a stored frame, which summary() sees to. Frames before `settled` go into the
// entry figures only: in a section starting at 12.3 s, those that start before 13.3 s. The "all"
// line has no entry part.
std::string FrameStats::sectionLine(const std::string& name, size_t from, size_t to) const
{
    to = std::min(to, frames_.size());
    const double settled = frames_[from].start + (name == "all" ? 0 : kSettleSeconds);
    std::vector<double> intervals, work, update, draw, present;
    size_t frames = 0, over15 = 0, over2 = 0, entryFrames = 0, entryOver15 = 0, entryOver2 = 0;
    double entryMax = 0, maxAt = -1, maxInterval = -1;
    for (size_t i = from; i < to; ++i) {
        const Frame& f = frames_[i];
        // At 60 Hz the limits are 25 ms and about 33.3 ms, and a frame over the second counts in
        // both. An interval of -1 is never late.
        const bool late15 = f.interval > 1.5 * interval_, late2 = f.interval > 2 * interval_;
        if (f.start < settled) {
            ++entryFrames;
            entryMax = std::max(entryMax, f.interval);
            entryOver15 += late15;
            entryOver2 += late2;
            continue;
        }
        ++frames;
        work.push_back(f.work);
        if (f.update >= 0) update.push_back(f.update);
        if (f.draw >= 0) draw.push_back(f.draw);
        if (f.present >= 0) present.push_back(f.present);
        if (f.interval >= 0) intervals.push_back(f.interval);
        // Starting from -1 leaves out frames without an interval; if there are no others, the time
        // prints as "none".
        if (f.interval > maxInterval) {
            maxInterval = f.interval;
            maxAt = f.start;
        }
        over15 += late15;
        over2 += late2;
    }
    std::ostringstream out;
    // `seconds` spans the whole section, entry included, while `frames` counts the settled frames
    // alone.
    out << "frames section=" << name << " from_s=" << sec(frames_[from].start) << " frames=" << frames
        << " seconds=" << sec(to > from ? frames_[to - 1].start - frames_[from].start : 0);
    put(out, "interval", figures(intervals));
    out << " interval_max_at_s=" << (maxAt < 0 ? std::string("none") : sec(maxAt));
    put(out, "work", figures(work));
    if (!update.empty()) put(out, "update", figures(update));
    if (!draw.empty()) put(out, "draw", figures(draw));
    if (!present.empty()) put(out, "present", figures(present));
    out << " over_1_5x=" << over15 << " over_2x=" << over2;
    if (name != "all")
        out << " entry_frames=" << entryFrames << " entry_interval_max_ms=" << ms(entryMax)
            << " entry_over_1_5x=" << entryOver15 << " entry_over_2x=" << entryOver2;
    return out.str();
}

std::vector<std::string> FrameStats::summary() const
{
    std::vector<std::string> lines;
    std::ostringstream start;
    start << "start first_frame_s=" << (frames_.empty() ? "none" : sec(frames_.front().start))
          << " presented=" << presented_ << " recorded=" << frames_.size();
    lines.push_back(start.str());
    for (const auto& m : marks_)
        lines.push_back("start mark=" + m.name + " marked_s=" + sec(m.marked) +
                        " shown_s=" + (m.shown < 0 ? std::string("none") : sec(m.shown)));
    for (const auto& s : spans_)
        lines.push_back("start span=" + s.name + " begin_s=" + sec(s.begin) +
                        (s.end < 0 ? std::string(" end_s=none")
                                   : " end_s=" + sec(s.end) + " took_s=" + sec(s.end - s.begin)));
    if (frames_.empty()) return lines;
    // A section runs from the frame that showed a mark to the next such frame.
    std::vector<std::pair<std::string, size_t>> sections{{"start", 0}};
    for (const auto& m : marks_) {
        // A mark that was not shown, or was shown after the store was full, has no stored frame to
        // start a section from.
        if (m.shown < 0 || m.frame >= frames_.size()) continue;
        // Marks are stamped in order, so comparing with the last section is enough. A mark on
        // frame 0 renames "start"; with another on frame 300 of 500, the sections are 0 to 299 and
        // 300 to 499.
        if (sections.back().second == m.frame)
            sections.back().first = m.name; // nothing was shown between the two
        else
            sections.emplace_back(m.name, m.frame);
    }
    for (size_t i = 0; i < sections.size(); ++i)
        lines.push_back(sectionLine(sections[i].first, sections[i].second,
                                    i + 1 < sections.size() ? sections[i + 1].second : frames_.size()));
    lines.push_back(sectionLine("all", 0, frames_.size()));
    return lines;
}

} // namespace engine
