// One frame of the main screen at its busiest: a returning player's screen
// with twenty pieces of food lying and sparkling, the heroine idling, the
// gauge, both menus, and a tap sparkle every second. The first figure is the
// frame's update plus building its draw list; the second adds drawing it in
// software at 1002 x 1336. The game's built assets (atlases, tables,
// particles) come from the asset folder beside the program.
#include "bench/BenchWorld.h"

#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Director.h"

#include "game/mainscreen/MainLayer.h"
#include "game/toolkit/ParticleController.h"

#include <benchmark/benchmark.h>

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

} // namespace
