// The automation script runner's line parser, playing against the sample
// scene. Two kinds of line are held back so that a run stays short and
// touches no file of its own choosing: waits longer than six frames (a
// week of play is a valid line, but not one to run thousands of times a
// second), and the file names of dump and screenshot, which go to a scratch
// folder (a screenshot with a file is not taken at all: it only costs time).
#include "app/SampleApplication.h"
#include "app/ScriptRunner.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "fuzz/FuzzSupport.h"
#include "host/Services.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxLines = 32;
constexpr double kMaxWaitSeconds = 0.1;
constexpr double kMaxFrames = 6;

engine::HeadlessBackend* gBackend = nullptr;
app::SampleApplication* gApplication = nullptr;
fs::path gScratch;
double gWallAtStart = 0;

std::vector<std::string> words(const std::string& line)
{
    // The runner's own rule: a "#" starting a word starts a comment.
    std::string code = line;
    for (size_t i = 0; i < code.size(); ++i)
        if (code[i] == '#' && (i == 0 || code[i - 1] == ' ' || code[i - 1] == '\t')) {
            code.resize(i);
            break;
        }
    std::istringstream in(code);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The line as it is run, or nullopt when it is held back.
std::optional<std::string> admit(const std::string& line)
{
    const auto w = words(line);
    if (w.empty()) return line;
    const std::string& cmd = w[0];
    if ((cmd == "wait" || cmd == "frames") && w.size() == 2) {
        char* end = nullptr;
        const double v = std::strtod(w[1].c_str(), &end);
        if (end != w[1].c_str() && !(v <= (cmd == "wait" ? kMaxWaitSeconds : kMaxFrames)))
            return std::nullopt;
    }
    if (cmd == "dump" && w.size() >= 3) return "dump " + w[1] + " " + (gScratch / "dump.json").string();
    if (cmd == "screenshot" && w.size() >= 2) return std::nullopt;
    return line;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLog();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    gScratch = fs::temp_directory_path() / ("ambrevale_fuzz_script_" + std::to_string(getpid()));
    fs::remove_all(gScratch);
    fs::create_directories(gScratch);
    std::atexit([] { fs::remove_all(gScratch); });
    host::Services::useScripted();
    gWallAtStart = engine::Clock::instance().wallSeconds();
    gBackend = new engine::HeadlessBackend();
    gApplication = new app::SampleApplication();
    if (!gBackend->start(*gApplication)) std::abort();
    gBackend->runFrame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(fuzz::text(data, size));
    std::string script;
    size_t lines = 0;
    for (std::string line; lines < kMaxLines && std::getline(in, line); ++lines)
        if (auto admitted = admit(line)) script += *admitted + "\n";
    app::ScriptRunner runner(*gBackend);
    const auto result = runner.run(script);
    if (!result.ok && result.error.rfind("script:", 0) != 0) std::abort();
    // The next input starts with no finger down, at the same time.
    runner.execute("release 0 0");
    if (gBackend->isInBackground()) gBackend->foreground();
    engine::Clock::instance().setWall(gWallAtStart);
    return 0;
}
