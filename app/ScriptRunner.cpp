#include "app/ScriptRunner.h"

#include "app/CommandLine.h"
#include "app/TreeDump.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/event/Event.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"
#include "host/CallLog.h"
#include "host/Services.h"
#include "host/scripted/ScriptedActivity.h"
#include "host/scripted/ScriptedNativeAds.h"
#include "host/scripted/ScriptedPurchasePlugin.h"
#include "host/scripted/ScriptedVideoAds.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace app {

using nlohmann::json;

namespace {

// Longest stretch one wait or frames command may run: a week of play.
constexpr double kMaxWaitSeconds = 7 * 24 * 3600.0;

bool number(std::string_view v, double& out)
{
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    double read = 0;
    if (v.empty() || !engine::readDouble(v, read) || !std::isfinite(read)) return false;
    out = read;
    return true;
}

// Takes no plus sign and no fraction: "5" and "-5" pass, "+5" and "5.0" do not. A value too big
// for long long fails through ec instead of wrapping.
bool wholeNumber(const std::string& s, long long& out)
{
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The views below point into the line being run: a whole game's script has
// half a million lines, and copies of each made an allocation or two apiece.
std::string_view trim(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A "#" at the start of a word starts a comment; one inside a word does not.
std::string_view stripComment(std::string_view line)
{
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// The blanks a stream splits words at, in the classic locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Split at the blanks a stream would split at. By hand: a script of a whole
// game has half a million lines, and a stream per line was an eighth of its run.
std::vector<std::string> words(std::string_view line)
{
    std::vector<std::string> out;
    out.reserve(4); // the longest common line, "accel X Y Z"
    const size_t size = line.size();
    size_t i = 0;
    for (;;) {
        while (i < size && isBlank(line[i]))
            ++i;
        if (i == size) break;
        const size_t start = i;
        while (i < size && !isBlank(line[i]))
            ++i;
        out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

// The text after the first `n` words.
std::string after(std::string_view line, size_t n)
{
    size_t i = 0;
    for (size_t k = 0; k < n; ++k) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string_view::npos) return {};
        i = line.find_first_of(" \t", i);
        if (i == std::string_view::npos) return {};
    }
    return std::string(trim(line.substr(i)));
}

// A scroll view's items sit in its inner container; a path names them as the
// game adds them, directly under the scroll view.
engine::Node* childByTag(engine::Node* node, int tag)
{
    // In the sample scene, /6/3 first finds the list by tag 6, then asks the ScrollView itself for
    // item 3.
    if (auto* list = dynamic_cast<engine::ScrollView*>(node)) return list->getChildByTag(tag);
    return node->getChildByTag(tag);
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
    // in the state tested next.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

ScriptRunner::ScriptRunner(engine::HeadlessBackend& backend) : backend_(backend) {}

ScriptRunner::Result ScriptRunner::runFile(const std::string& path)
{
    // A folder opens as a stream that reads nothing: it would run no line and pass.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return {false, "script: '" + path + "' is a folder, not a script", false, 0};
    // Read whole in one go: a whole game's script is megabytes, and a stream
    // copied into a string and back into another stream went over it four times.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, "script: cannot read '" + path + "'", false, 0};
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // Whatever is left: a file that grew meanwhile, or one whose size cannot be told.
    in.clear();
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run(text);
}

ScriptRunner::Result ScriptRunner::run(const std::string& script)
{
    Result r;
    // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first word.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string_view text = script;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    // The lines as getline splits them: at each newline, with a last line
    // that has none.
    std::string line;
    size_t at = 0;
    while (!quit_ && at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        line.assign(text.data() + at, end - at);
        at = end + 1;
        ++r.lines;
        std::string err;
        try {
            err = execute(line);
        } catch (const std::exception& e) {
            // Nothing may leave the run without the way out (and its save) running.
            err = std::string("failed: ") + e.what();
        }
        if (!err.empty()) {
            r.ok = false;
            r.error = "script:" + std::to_string(r.lines) + ": " + err;
            return r;
        }
    }
    r.quit = quit_;
    return r;
}

std::string ScriptRunner::execute(const std::string& rawLine)
{
    const std::string_view line = trim(stripComment(rawLine));
    // A slide's moves are most of a whole game's lines: "move X Y" is read
    // in place. Anything else about it, its mistakes too, goes the long way.
    if (touchDown_ && line.size() > 5 && line.compare(0, 4, "move") == 0 && isBlank(line[4])) {
        std::string_view parts[3];
        size_t count = 0, i = 4;
        while (count < 3) {
            while (i < line.size() && isBlank(line[i]))
                ++i;
            if (i == line.size()) break;
            const size_t start = i;
            while (i < line.size() && !isBlank(line[i]))
                ++i;
            parts[count++] = line.substr(start, i - start);
        }
        double x = 0, y = 0;
        if (count == 2 && i == line.size() && number(parts[0], x) && number(parts[1], y)) {
            backend_.touch(engine::TouchPhase::Moved,
                           engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
            return {};
        }
    }
    const auto w = words(line);
    if (w.empty()) return {};
    const std::string& cmd = w[0];
    const size_t n = w.size();

    if (cmd == "wait") {
        double s = 0;
        if (n != 2 || !number(w[1], s) || s < 0 || s > kMaxWaitSeconds)
            return "wait wants seconds from 0 to a week: wait S";
        backend_.runSeconds(s);
        return {};
    }
    if (cmd == "frames") {
        long long f = 0;
        if (n != 2 || !wholeNumber(w[1], f) || f < 0 || f > static_cast<long long>(kMaxWaitSeconds * 60))
            return "frames wants a whole number of frames: frames N";
        backend_.runFrames(f);
        return {};
    }
    if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") return touch(w);
    if (cmd == "tapnode") {
        if (n != 2) return "tapnode wants a path of tags: tapnode /2/1";
        return tapNode(w[1]);
    }
    if (cmd == "key") {
        if (n != 2 || w[1] != "back") return "key wants the key: key back";
        backend_.key(engine::KeyCode::BACK);
        return {};
    }
    if (cmd == "accel") {
        double x = 0, y = 0, z = 0;
        if (n != 4 || !number(w[1], x) || !number(w[2], y) || !number(w[3], z))
            return "accel wants three readings in g: accel X Y Z";
        backend_.acceleration(x, y, z);
        return {};
    }
    if (cmd == "shake" || cmd == "background" || cmd == "foreground" || cmd == "quit") {
        if (n != 1) return cmd + " takes nothing after it";
        if (cmd == "shake") backend_.shake();
        if (cmd == "background") backend_.background();
        if (cmd == "foreground") backend_.foreground();
        if (cmd == "quit") quit_ = true;
        return {};
    }
    if (cmd == "clock") return clock(w);
    if (cmd == "host") return host(w);
    if (cmd == "dump") return dump(w, after(line, 2));
    if (cmd == "screenshot") {
        const std::string file = after(line, 1);
        if (file.empty()) return "screenshot wants a file: screenshot FILE";
        if (!backend_.saveScreenshot(file)) return "cannot write the screenshot '" + file + "'";
        return {};
    }
    return "unknown command '" + cmd + "'";
}

// Runs one frame between press and release, so that the scene gets a frame with the finger down.
// No frame follows the release: the script's next wait or frames command moves time on. touchDown_
// stays as it was, since the finger is up again on return.
void ScriptRunner::tap(float x, float y)
{
    backend_.touch(engine::TouchPhase::Began, {x, y});
    backend_.runFrame();
    backend_.touch(engine::TouchPhase::Ended, {x, y});
}

// Keeps to a single finger: tap and press need it up, move and release need it down. So "press 10
// 10", "move 50 10", "release 50 10" makes a drag, while a tap between press and release is
// refused.
std::string ScriptRunner::touch(const std::vector<std::string>& w)
{
    const std::string& cmd = w[0];
    double x = 0, y = 0;
    if (w.size() != 3 || !number(w[1], x) || !number(w[2], y))
        return cmd + " wants design coordinates: " + cmd + " X Y";
    const engine::Vec2 p(static_cast<float>(x), static_cast<float>(y));
    if (cmd == "tap" || cmd == "press") {
        if (touchDown_) return "a finger is already down; release it first";
        if (cmd == "tap") {
            tap(p.x, p.y);
            return {};
        }
        touchDown_ = true;
        backend_.touch(engine::TouchPhase::Began, p);
        return {};
    }
    if (!touchDown_) return cmd + " needs a finger down; press first";
    if (cmd == "move") {
        backend_.touch(engine::TouchPhase::Moved, p);
    } else {
        touchDown_ = false;
        backend_.touch(engine::TouchPhase::Ended, p);
    }
    return {};
}

// Walks down from the running scene, one tag for each part of the path, then taps the middle of
// the node it ends on. The tap goes in as a touch at that point of the screen, not as a call on
// the node.
std::string ScriptRunner::tapNode(const std::string& path)
{
    if (path.size() < 2 || path[0] != '/')
        return "tapnode wants a path of tags like /2/1, not '" + path + "'";
    if (touchDown_) return "a finger is already down; release it first";
    engine::Node* node = engine::Director::getInstance()->getRunningScene();
    if (!node) return "no scene is running";
    std::istringstream parts(path.substr(1));
    for (std::string part; std::getline(parts, part, '/');) {
        long long tag = 0;
        // The range test comes before the cast to int, which could turn a larger number into some
        // other tag. An empty part, as in "//2", fails in wholeNumber.
        if (!wholeNumber(part, tag) || tag < INT_MIN || tag > INT_MAX)
            return "tapnode wants a path of tags like /2/1, not '" + path + "'";
        node = childByTag(node, static_cast<int>(tag));
        if (!node) return "no node at " + path;
    }
    // Half the content size is the centre in the node's own space; the conversion turns it into
    // the world point that tap() needs.
    const engine::Size s = node->getContentSize();
    const engine::Vec2 centre = node->convertToWorldSpace({s.width / 2, s.height / 2});
    tap(centre.x, centre.y);
    return {};
}

// Changes only the wall clock, either to a given time or by a signed amount. The sign is required:
// "clock +60" works, "clock 60" is refused. The resulting time is checked against the range before
// anything changes.
std::string ScriptRunner::clock(const std::vector<std::string>& w)
{
    auto& c = engine::Clock::instance();
    double v = 0;
    if (w.size() == 3 && w[1] == "set") {
        if (!CommandLine::parseEpoch(w[2], v))
            return std::string("clock set wants ") + CommandLine::EPOCH_RANGE + ": clock set EPOCH";
        // If setWall came first, audio calls made before the change would be shifted along with
        // the clock.
        collectAudio();
        c.setWall(v);
        return {};
    }
    // words() yields no empty word, so w[1][0] exists here.
    if (w.size() == 2 && (w[1][0] == '+' || w[1][0] == '-') && number(w[1], v)) {
        if (!CommandLine::isEpochInRange(c.wallSeconds() + v))
            return std::string("clock ") + w[1] + " leaves the clock's range, " + CommandLine::EPOCH_RANGE;
        collectAudio();
        c.shiftWall(v);
        return {};
    }
    return "clock wants +S, -S or set EPOCH";
}

// Feeds answers to the game as if they came from outside. Each branch fetches the current service
// and goes on only if it is the scripted kind, whose answer methods it calls.
std::string ScriptRunner::host(const std::vector<std::string>& w)
{
    const size_t n = w.size();
    const std::string what = n >= 2 ? w[1] : "";
    // Missing words become empty strings, so they can be compared without reading past the end of
    // w, and they end in a usage error.
    const std::string arg = n >= 3 ? w[2] : "";
    if (what == "video") {
        auto* s = dynamic_cast<host::ScriptedVideoAds*>(&host::Services::videoAds());
        if (!s) return "the video ads are not the scripted ones";
        if (n != 3) return "host video wants ready, unready, complete or cancel";
        if (arg == "ready")
            s->setVideoReady(true);
        else if (arg == "unready")
            s->setVideoReady(false);
        else if (arg == "complete")
            s->answerVideo(host::VideoAnswer::Complete);
        else if (arg == "cancel")
            s->answerVideo(host::VideoAnswer::Cancel);
        else
            return "host video wants ready, unready, complete or cancel";
        return {};
    }
    if (what == "native") {
        auto* s = dynamic_cast<host::ScriptedNativeAds*>(&host::Services::nativeAds());
        if (!s) return "the native ads are not the scripted ones";
        if (n != 3 || arg != "loaded") return "host native wants loaded";
        s->answerNativeLoaded();
        return {};
    }
    if (what == "post") {
        auto* s = dynamic_cast<host::ScriptedActivity*>(&host::Services::activity());
        if (!s) return "the activity is not the scripted one";
        if (n != 3 || (arg != "ok" && arg != "fail")) return "host post wants ok or fail";
        s->answerPost(arg == "ok");
        return {};
    }
    if (what == "purchase") {
        auto* s = dynamic_cast<host::ScriptedPurchasePlugin*>(&host::Services::purchase());
        if (!s) return "the store is not the scripted one";
        // Handled before the other answers because it takes no product name; "again" with a name
        // falls through to the usage error below.
        if (n == 3 && arg == "again") {
            if (!s->repeatLastAnswer()) return "host purchase again: the store has not answered yet";
            return {};
        }
        if (n < 3 || n > 4)
            return "host purchase wants ok, fail or cancel, then an optional product name, or again";
        host::PurchaseAnswer a;
        if (arg == "ok")
            a = host::PurchaseAnswer::Ok;
        else if (arg == "fail")
            a = host::PurchaseAnswer::Fail;
        else if (arg == "cancel")
            a = host::PurchaseAnswer::Cancel;
        else
            return "host purchase wants ok, fail or cancel, then an optional product name, or again";
        s->answerPurchase(a, n == 4 ? w[3] : std::string());
        return {};
    }
    return "host wants video, native, post or purchase";
}

// The JSON text is complete before writeText opens the file, so an exception while building it
// leaves an older file of that name untouched.
std::string ScriptRunner::dump(const std::vector<std::string>& w, const std::string& file)
{
    const std::string what = w.size() >= 2 ? w[1] : "";
    if ((what != "tree" && what != "calls" && what != "missing" && what != "state") || file.empty())
        return "dump wants tree FILE, calls FILE, missing FILE or state FILE";
    const json j = what == "tree"    ? TreeDump::sceneStack()
                   : what == "calls" ? calls()
                   : what == "state" ? savedState()
                                     : json(engine::Log::missingAssets());
    // Names from the tables may hold bytes that are not UTF-8; they are
    // written as U+FFFD rather than stopping the dump.
    if (!writeText(file, j.dump(1, ' ', false, json::error_handler_t::replace) + "\n"))
        return "cannot write '" + file + "'";
    return {};
}

// Reads the files, not the maps in memory, so a change that has not been written yet does not
// show. Files that readMapFile gives no map for are left out, and a folder that cannot be opened
// gives {}.
json ScriptRunner::savedState()
{
    // What a kill at this moment would leave: the maps as they are on disk.
    json out = json::object();
    std::error_code ec;
    const std::filesystem::path dir(engine::FileUtils::getInstance().getWritablePath());
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // Dot files are the game's own (its lock), never state.
        if (!entry.is_regular_file(ec) || entry.path().filename().string().starts_with('.')) continue;
        const auto saved = engine::plist::readMapFile(entry.path().string());
        if (!saved) continue;
        json map = json::object();
        for (const auto& [key, value] : *saved)
            map[key] = value.asString();
        out[entry.path().filename().string()] = std::move(map);
    }
    return out;
}

// Appends newly recorded audio calls to audio_ with wall-clock times. audioSeen_ is the number of
// recorded calls already taken, so a second call with nothing new adds nothing. Without a
// recording device there is nothing to collect.
void ScriptRunner::collectAudio()
{
    const auto* device = engine::HeadlessBackend::recordingDevice();
    if (!device) return;
    const auto& all = device->calls();
    if (all.size() < audioSeen_) audioSeen_ = 0; // the record was cleared
    auto& c = engine::Clock::instance();
    // At wall time 1000 and monotonic time 10 the difference is 990, so a call made at monotonic 8
    // gets 998. Converted only after "clock +3600", the same call would get 4598.
    const double toWall = c.wallSeconds() - c.monotonic();
    for (size_t i = audioSeen_; i < all.size(); ++i)
        audio_.push_back(
            {{"t", all[i].t + toWall}, {"service", "audio"}, {"call", all[i].call}, {"args", all[i].args}});
    audioSeen_ = all.size();
}

// Brings the audio up to date first, so calls made since the last clock change are included.
// audio_ is copied rather than moved, so a later dump still holds the earlier calls.
json ScriptRunner::calls()
{
    collectAudio();
    std::vector<json> merged;
    for (const auto& e : host::CallLog::instance().entries()) {
        json j = {{"t", e.t}, {"service", e.service}, {"call", e.call}, {"args", e.args}};
        if (e.skipped) j["skipped"] = true;
        merged.push_back(std::move(j));
    }
    merged.insert(merged.end(), audio_.begin(), audio_.end());
    // Stable, so calls with equal times keep the order they were merged in: host calls before
    // audio calls, each group as it was recorded.
    std::stable_sort(merged.begin(), merged.end(), [](const json& a, const json& b) {
        return a["t"].get<double>() < b["t"].get<double>();
    });
    return json(merged);
}

} // namespace app
