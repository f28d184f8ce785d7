#include "app/Program.h"

#include "app/DesktopShell.h"
#include "app/SampleApplication.h"
#include "app/ScriptRunner.h"
#include "app/TemporaryDataDir.h"
#include "engine/backend/RunOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/WebView.h"
#include "host/Services.h"

#include "game/root/GameApplication.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

namespace app {

namespace fs = std::filesystem;

namespace {

// The window's icon: the heroine's face, drawn for it in the game's art.
constexpr const char* kWindowIcon = "app_icon.png";

double systemNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The game, or with --sample the engine's sample screen (made in `sample`).
engine::Application& chooseApplication(const Options& o, std::optional<SampleApplication>& sample)
{
    if (o.sample) return sample.emplace();
    return *GameApplication::entryPoint();
}

int runHeadless(const Options& o)
{
    host::Services::useScripted();
    const auto started = std::chrono::steady_clock::now();
    engine::HeadlessBackend backend(engine::Size(float(o.frameWidth), float(o.frameHeight)));
    std::optional<SampleApplication> sample;
    engine::Application& application = chooseApplication(o, sample);
    if (!backend.start(application)) return 1;
    int status = 0;
    try {
        if (!o.script.empty()) {
            ScriptRunner runner(backend);
            const auto result = runner.runFile(o.script);
            if (!result.ok) {
                std::cerr << result.error << "\n";
                status = 2;
            }
        } else {
            // Without a script: one second of play, enough to see it start.
            backend.runSeconds(1.0);
        }
    } catch (const std::exception& e) {
        // The way out below still runs, and with it the last save.
        std::cerr << "ambrevale: the run failed: " << e.what() << "\n";
        status = 2;
    }
    backend.shutdown();
    // How fast the run went, for the benchmarks; a failed run ends on its reason instead.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (status == 0)
        engine::Log::info("headless", std::to_string(backend.framesRun()) + " frames (" +
                                          engine::formatFixed(double(backend.framesRun()) / 60.0, 1) +
                                          " s of play) in " + engine::formatFixed(wall, 2) + " s");
    // Automation must notice a run whose state never reached the disk.
    const auto saves = engine::atomicfile::tally();
    if (saves.written == 0 && saves.failed > 0) {
        std::cerr << "ambrevale: nothing could be saved (" << saves.failed
                  << " saves failed); last: " << saves.lastFailure << "\n";
        if (status == 0) status = 3;
    }
    return status;
}

// With the folder to itself, what an earlier run's interrupted saves left
// can go.
bool takeDataFolder(engine::DataFolderLock& lock)
{
    const std::string dataDir = engine::FileUtils::getInstance().getWritablePath();
    if (!lock.acquire(dataDir)) {
        std::cerr << "ambrevale: " << lock.error() << "\n";
        return false;
    }
    if (lock.unwritable()) {
        // Played all the same: the game says at the first failed save.
        std::cerr << "ambrevale: " << lock.error() << "\n";
        return true;
    }
    engine::atomicfile::removeStrays(dataDir);
    return true;
}

int runDesktop(const Options& o, engine::DataFolderLock& dataLock)
{
    engine::SdlBackend backend(engine::Size(float(o.frameWidth), float(o.frameHeight)));
    DesktopShell shell;
    shell.install(backend);
    std::optional<SampleApplication> sample;
    engine::Application& application = chooseApplication(o, sample);
    if (!backend.start(application)) {
        if (!backend.noDisplay()) return 1;
        std::cerr << "ambrevale: no display; use --headless\n";
        return 2;
    }
    if (!takeDataFolder(dataLock)) return 1;
    backend.setWindowIcon(kWindowIcon);
    return backend.run();
}

} // namespace

Program::Assets Program::findAssets(const std::vector<std::string>& given, const std::string& programPath)
{
    Assets out;
    std::error_code ec;
    auto add = [&](const fs::path& p) {
        const std::string abs = fs::absolute(p, ec).lexically_normal().string();
        if (std::find(out.roots.begin(), out.roots.end(), abs) == out.roots.end()) out.roots.push_back(abs);
    };
    for (const auto& g : given) {
        if (!fs::is_directory(g, ec)) {
            out.missing = g;
            return out;
        }
        add(g);
    }
    if (!given.empty()) return out;
    if (!programPath.empty()) {
        fs::path exe = fs::weakly_canonical(fs::path(programPath), ec);
        if (ec) exe = fs::path(programPath);
        if (fs::is_directory(exe.parent_path() / "assets", ec)) add(exe.parent_path() / "assets");
    }
    if (fs::is_directory(fs::current_path(ec) / "assets", ec)) add(fs::current_path(ec) / "assets");
    return out;
}

int Program::run(const Options& o, const std::string& programPath)
{
    engine::Log::setMinLevel(o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);

    const Assets assets = findAssets(o.assetsDirs, programPath);
    if (!assets.missing.empty()) {
        std::cerr << "ambrevale: --assets: no directory '" << assets.missing << "'\n" << CommandLine::usage();
        return 2;
    }
    if (assets.roots.empty())
        engine::Log::warn("app", "no assets directory found; pictures and sounds will be missing");
    else
        engine::FileUtils::getInstance().setSearchPaths(assets.roots);
    if (!o.dataDir.empty()) engine::FileUtils::getInstance().setWritablePath(o.dataDir);
    // Only windowed play keeps its state in the player's data folder.
    std::optional<TemporaryDataDir> scratch;
    if (o.headless && o.dataDir.empty()) {
        if (!scratch.emplace().path().empty()) {
            engine::FileUtils::getInstance().setWritablePath(scratch->path());
            engine::Log::info("app", "no --data: this run keeps its state in " + scratch->path() +
                                         ", removed at the end");
        } else {
            std::cerr << "ambrevale: cannot make a temporary data folder; give one with --data\n";
            return 1;
        }
    }
    // A link in a web view goes to the host's activity: the browser on the
    // desktop, the recorded calls headless.
    engine::WebView::setLinkOpener(
        [](const std::string& url) { return host::Services::activity().openUrl(url); });

    auto& clock = engine::Clock::instance();
    if (o.headless) {
        clock.useVirtual(o.time.value_or(systemNow()));
    } else {
        clock.useReal();
        if (o.time) clock.shiftWall(*o.time - clock.wallSeconds());
    }
    if (!o.zone.empty()) clock.setZone(o.zone);
    engine::RunOptions::setSeed(o.seed);
    engine::RunOptions::setHeadless(o.headless);
    engine::RunOptions::setRenderer(o.renderer);
    engine::RunOptions::setFrameStats(o.frameStats);

    // One game per data folder (a temporary one included), held until the
    // run ends. A windowed run takes it once it has a window, so that a
    // start without a display leaves no folder behind.
    engine::DataFolderLock dataLock;
    if (o.headless && !takeDataFolder(dataLock)) return 1;
    return o.headless ? runHeadless(o) : runDesktop(o, dataLock);
}

} // namespace app
