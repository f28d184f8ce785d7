// One frame of the main screen at its busiest: a returning player's screen
// with twenty pieces of food lying and sparkling, the heroine idling, the
// gauge, both menus, and a tap sparkle every second. The first figure is the
// frame's update plus building its draw list; the second adds drawing it in
// software at 1002 x 1336; the third draws it as the software window does
// (its damage only) at 1080 and at 2160 pixels wide. The game's built assets (atlases, tables,
// particles) come from the asset folder beside the program.
#include "bench/BenchWorld.h"

#include "engine/render/DrawList.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Director.h"

#include "game/mainscreen/MainLayer.h"
#include "game/toolkit/ParticleController.h"

#include "bench/WindowFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace engine;

namespace {

// The main screen over the root scene, with a tap sparkle on the heroine
// once a second.
class MainScreenWorld {
public:
    explicit MainScreenWorld(benchmark::State& state) : world_(state) { main_ = world_.pushMainScreen(); }

    bool ok() const { return main_ != nullptr; }

    void busyFrame()
    {
        if (++frames_ % 60 == 0) ParticleController::tapChara(main_, Vec2(500, 700));
        benchworld::frame();
    }

private:
    benchworld::BenchWorld world_;
    MainLayer* main_ = nullptr;
    int frames_ = 0;
};

void BM_MainScreenFrameUpdateAndDrawList(benchmark::State& state)
{
    MainScreenWorld world(state);
    if (!world.ok()) return;
    DrawList list;
    for (auto _ : state) {
        world.busyFrame();
        list.clear();
        Director::getInstance()->drawScene(list);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["commands"] = double(list.size());
}
BENCHMARK(BM_MainScreenFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_MainScreenFrameSoftwareRendered(benchmark::State& state)
{
    MainScreenWorld world(state);
    if (!world.ok()) return;
    SoftwareRenderer renderer(1002, 1336, Director::getInstance()->getVisibleSize());
    DrawList list;
    for (auto _ : state) {
        world.busyFrame();
        list.clear();
        Director::getInstance()->drawScene(list);
        renderer.clear({0, 0, 0, 255});
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.image().rgba.data());
    }
}
BENCHMARK(BM_MainScreenFrameSoftwareRendered)->Unit(benchmark::kMillisecond);

void BM_MainScreenWindowFrame(benchmark::State& state)
{
    MainScreenWorld world(state);
    if (!world.ok()) return;
    const int w = int(state.range(0));
    benchworld::WindowDrawer window(w);
    for (auto _ : state) {
        world.busyFrame();
        window.frame();
    }
    const Size design = window.design;
    const DrawList& list = window.list;
    state.counters["damaged_px"] =
        benchmark::Counter(double(window.pixels), benchmark::Counter::kAvgIterations);
    state.counters["kept_quads"] = double(window.layers.quads());
    state.counters["kept_MB"] = double(window.layers.bytes()) / (1 << 20);
    state.counters["commands"] = double(list.size());
    // What a renderer that draws the whole list every frame (the gpu path)
    // shades: each visible quad's area on the frame, in pixels.
    const double k = w / design.width;
    double shaded = 0;
    for (const DrawCommand& c : list.commands()) {
        if (c.kind != DrawCommand::Kind::Quad || (c.color.a == 0 && !c.additive)) continue;
        const Vec2 a = c.corner[1] - c.corner[0], b = c.corner[2] - c.corner[0];
        Rect box(c.corner[0], Size(0, 0));
        for (const Vec2& p : c.corner)
            box = box.unionWith(Rect(p, Size(0, 0)));
        const double seenW = std::min(box.getMaxX(), design.width) - std::max(box.getMinX(), 0.0f);
        const double seenH = std::min(box.getMaxY(), design.height) - std::max(box.getMinY(), 0.0f);
        const double boxArea = double(box.size.width) * box.size.height;
        if (boxArea <= 0 || seenW <= 0 || seenH <= 0) continue;
        shaded += std::abs(a.x * b.y - a.y * b.x) * k * k * (seenW * seenH / boxArea);
    }
    state.counters["whole_list_px"] = shaded;
}
BENCHMARK(BM_MainScreenWindowFrame)->Arg(1080)->Arg(2160)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
