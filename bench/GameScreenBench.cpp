// Frames of the game itself in the window's software path: the title screen
// and the main screen, each frame updated, listed, compared with the last
// and only its damage drawn, at the 1080 x 1920 frame size. Also a
// screenshot of the title screen. Needs the built assets beside the
// benchmark program (build/<preset>/assets); skipped without them.
#include "engine/backend/RunOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "host/Services.h"

#include "game/front/TitleLayer.h"
#include "game/root/GameApplication.h"

#include "bench/WindowFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace engine;

namespace {

namespace fs = std::filesystem;

bool hasTitle(const Node* node)
{
    if (!node) return false;
    if (dynamic_cast<const TitleLayer*>(node)) return true;
    for (const auto& child : node->getChildren())
        if (hasTitle(child.get())) return true;
    return false;
}

// From the start to the first frame with the title screen: wall seconds and
// game seconds.
double startWall = 0, startGame = 0;

// The game started once, on the title screen (main: after a tap, on the main screen).
HeadlessBackend* game(bool mainScreen)
{
    static std::unique_ptr<HeadlessBackend> backend;
    static bool onMain = false;
    if (!backend) {
        const fs::path assets = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
        if (!fs::is_directory(assets)) return nullptr;
        Log::setMinLevel(LogLevel::Error);
        FileUtils::getInstance().setSearchPaths({assets.string()});
        const fs::path data = fs::temp_directory_path() / "ambrevale_bench_data";
        std::error_code ec;
        fs::remove_all(data, ec);
        fs::create_directories(data, ec);
        FileUtils::getInstance().setWritablePath(data.string() + "/");
        Clock::instance().useVirtual(1767225600.0);
        host::Services::useScripted();
        RunOptions::setHeadless(true);
        backend = std::make_unique<HeadlessBackend>(Size(1080, 1920));
        const auto begin = std::chrono::steady_clock::now();
        if (!backend->start(*GameApplication::entryPoint())) return nullptr;
        // Frame by frame to the title; the pictures decode on the loader
        // thread in real time meanwhile.
        const double gameBegin = Clock::instance().monotonic();
        while (!hasTitle(Director::getInstance()->getRunningScene()) &&
               Clock::instance().monotonic() - gameBegin < 60)
            backend->runFrame();
        startWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        startGame = Clock::instance().monotonic() - gameBegin;
        // Splash, loading (the pictures decode on the loader thread, in real
        // time), title.
        for (int i = 0; i < 8; ++i) {
            backend->runSeconds(1);
            TextureCache::getInstance().waitForAsync();
        }
    }
    if (mainScreen && !onMain) {
        backend->touch(TouchPhase::Began, {540, 700});
        backend->touch(TouchPhase::Ended, {540, 700});
        backend->runSeconds(2);
        TextureCache::getInstance().waitForAsync();
        backend->runSeconds(1);
        onMain = true;
    }
    return backend.get();
}

void screenFrames(benchmark::State& state, bool mainScreen)
{
    HeadlessBackend* backend = game(mainScreen);
    if (!backend) {
        state.SkipWithError("no built assets beside the benchmark");
        return;
    }
    auto* director = Director::getInstance();
    PixmanRenderer renderer(1080, 1920, director->getVisibleSize());
    DamageTracker damage;
    LayerCache layers;
    DrawList list;
    long long pixels = 0;
    for (auto _ : state) {
        backend->runFrame();
        list.clear();
        director->drawScene(list);
        pixels += benchworld::drawDamaged(renderer, damage, layers, list);
    }
    state.counters["damaged_px"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    state.counters["commands"] = double(list.size());
}

// Reported once: the start happens with the first benchmark of this file.
void BM_StartToTitle(benchmark::State& state)
{
    if (!game(false)) {
        state.SkipWithError("no built assets beside the benchmark");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(startWall);
    state.counters["wall_s"] = startWall;
    state.counters["game_s"] = startGame;
}
BENCHMARK(BM_StartToTitle)->Iterations(1);

void BM_TitleScreenFrame(benchmark::State& state)
{
    screenFrames(state, false);
}
BENCHMARK(BM_TitleScreenFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_TitleScreenshotPNG(benchmark::State& state)
{
    HeadlessBackend* backend = game(false);
    if (!backend) {
        state.SkipWithError("no built assets beside the benchmark");
        return;
    }
    const std::string path = (fs::temp_directory_path() / "ambrevale_bench_title.png").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(backend->saveScreenshot(path));
    if (const char* keep = std::getenv("AMBREVALE_BENCH_SHOT")) backend->saveScreenshot(keep);
    std::error_code ec;
    fs::remove(path, ec);
}
BENCHMARK(BM_TitleScreenshotPNG)->Unit(benchmark::kMillisecond);

// Writing only: the captured title frame encoded as PNG.
void BM_TitleScreenshotEncodeOnly(benchmark::State& state)
{
    HeadlessBackend* backend = game(false);
    if (!backend) {
        state.SkipWithError("no built assets beside the benchmark");
        return;
    }
    const Image shot = backend->capture();
    const std::string path = (fs::temp_directory_path() / "ambrevale_bench_title.png").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageIO::savePNG(shot, path));
    std::error_code ec;
    fs::remove(path, ec);
}
BENCHMARK(BM_TitleScreenshotEncodeOnly)->Unit(benchmark::kMillisecond);

void BM_MainScreenFrame(benchmark::State& state)
{
    screenFrames(state, true);
}
BENCHMARK(BM_MainScreenFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace
