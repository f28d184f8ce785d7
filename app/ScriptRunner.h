// Plays an automation script against the headless backend: one command a
// line, blank lines and "#" comments skipped. The commands are listed in the
// README's "Automation" section. The first bad or failed line stops the run
// with "script:LINE: what went wrong".
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class HeadlessBackend;
}

namespace app {

class ScriptRunner {
public:
    struct Result {
        bool ok = true;
        std::string error; // "script:LINE: ..."
        bool quit = false; // the script said quit
        size_t lines = 0;  // lines read
    };

    explicit ScriptRunner(engine::HeadlessBackend& backend);

    Result run(const std::string& text);
    Result runFile(const std::string& path);
    // One command; the error text (without the line prefix), empty when it worked.
    std::string execute(const std::string& line);
    bool quitRequested() const { return quit_; }

    // Recorded host and audio calls, merged in time order: a JSON list of
    // {"t","service","call","args":[...]} ("skipped": true on host calls
    // that did nothing). Times are wall-clock seconds.
    nlohmann::json calls();
    // The state maps in the data folder as saved on disk, by file name:
    // {"FILE": {"key": "value as text", ...}, ...}.
    nlohmann::json savedState();

private:
    std::string touch(const std::vector<std::string>& words);
    std::string tapNode(const std::string& path);
    std::string clock(const std::vector<std::string>& words);
    std::string host(const std::vector<std::string>& words);
    std::string dump(const std::vector<std::string>& words, const std::string& rest);
    void tap(float x, float y);
    // Audio calls carry the monotonic clock; they are put on the wall clock
    // before every move of the wall clock, so that each keeps its own time.
    void collectAudio();

    engine::HeadlessBackend& backend_;
    bool quit_ = false;
    bool touchDown_ = false;
    size_t audioSeen_ = 0;
    std::vector<nlohmann::json> audio_;
};

} // namespace app
