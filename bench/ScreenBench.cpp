// One frame's update plus its draw list on the busy screens other than the
// main screen: the gacha's reveal (the countdown effects over the machine,
// started again each time it reaches the result), the dress-up screen
// changing outfits, the collection book's
// list open over the main screen, and a story during its white flash (the
// flash and its sparkles started again whenever one has faded). Also the
// decoding of every atlas, and a save of the three state files.
#include "bench/BenchWorld.h"

#include "engine/render/DrawList.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/scene/Director.h"

#include "game/dressgacha/DressLayer.h"
#include "game/dressgacha/GachaLayer.h"
#include "game/dressgacha/GachaMachine.h"
#include "game/mainscreen/MainLayer.h"
#include "game/story/StoryController.h"

#include "bench/WindowFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>

using namespace engine;

namespace {

template <typename Step> void frames(benchmark::State& state, Step step)
{
    DrawList list;
    for (auto _ : state) {
        step();
        benchworld::frame();
        list.clear();
        Director::getInstance()->drawScene(list);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["commands"] = double(list.size());
}

// The reveal as a play runs it, without the draw's save.
void reveal(GachaLayer& layer)
{
    if (Node* pop = layer.getChildByTag(GachaLayer::TAG_RESULT_POP)) pop->removeFromParent();
    layer.drawnPrize.rank = GACHA_RANK_MIN;
    layer.phase = GachaLayer::PHASE_PLAY;
    layer.startMachineAction();
    layer.endMachineAction();
}

void BM_GachaRevealFrameUpdateAndDrawList(benchmark::State& state)
{
    benchworld::BenchWorld world(state);
    auto layer = benchworld::make<GachaLayer>();
    if (!world.push(layer, 60, "no gacha screen")) return;
    reveal(*layer);
    frames(state, [&] {
        if (layer->phase != GachaLayer::PHASE_PLAY) reveal(*layer);
    });
}
BENCHMARK(BM_GachaRevealFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

// The same reveal drawn as the software window draws it (its damage only, at
// 1080 pixels wide): the time of a frame, and the memory it leaves behind,
// the compositor's prepared texels and the process's peak.
void BM_GachaRevealSoftwareFrame(benchmark::State& state)
{
    benchworld::BenchWorld world(state);
    auto layer = benchworld::make<GachaLayer>();
    if (!world.push(layer, 60, "no gacha screen")) return;
    reveal(*layer);
    auto* director = Director::getInstance();
    const Size design = director->getVisibleSize();
    PixmanRenderer renderer(1080, int(1080 * design.height / design.width), design);
    DamageTracker damage;
    LayerCache layers;
    DrawList list;
    size_t preparedPeak = 0;
    for (auto _ : state) {
        if (layer->phase != GachaLayer::PHASE_PLAY) reveal(*layer);
        benchworld::frame();
        list.clear();
        director->drawScene(list);
        benchworld::drawDamaged(renderer, damage, layers, list);
        preparedPeak = std::max(preparedPeak, renderer.preparedBytes());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["prepared_peak_MB"] = double(preparedPeak) / (1 << 20);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_GachaRevealSoftwareFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The machine's shake at the start of a play (the whole body, its balls and
// hat turning to and fro for 1.2 s), started again whenever it ends, drawn as
// the software window draws it at 1080 and 2160 pixels wide.
void BM_GachaShakeSoftwareFrame(benchmark::State& state)
{
    benchworld::BenchWorld world(state);
    auto layer = benchworld::make<GachaLayer>();
    if (!world.push(layer, 60, "no gacha screen")) return;
    GachaMachine* machine = layer->getMachine();
    if (!machine) {
        state.SkipWithError("no gacha machine");
        return;
    }
    bool ended = false;
    machine->endCallback = [&] { ended = true; }; // no reveal after it
    machine->startGacha();
    benchworld::WindowDrawer window(int(state.range(0)));
    for (auto _ : state) {
        if (ended) {
            ended = false;
            machine->startGacha();
        }
        benchworld::frame();
        window.frame();
    }
    state.counters["damaged_px"] =
        benchmark::Counter(double(window.pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GachaShakeSoftwareFrame)->Arg(1080)->Arg(2160)->Iterations(216)->Unit(benchmark::kMillisecond);

// The dress-up screen while the player changes outfits: every half second
// the other of two outfits goes on, with its sparkles, as a tap shows it
// (without the tap's save).
void BM_DressUpFrameUpdateAndDrawList(benchmark::State& state)
{
    benchworld::BenchWorld world(state);
    auto layer = benchworld::make<DressLayer>();
    if (!world.push(layer, 60, "no dress-up screen")) return;
    int frame = 0, id = 1;
    frames(state, [&] {
        if (frame++ % 30 != 0) return;
        id = id == 1 ? 2 : 1;
        layer->setBody(id);
        layer->setCurrentIconFlame(id);
        layer->setText(id);
        layer->setFaceSccess();
        layer->startEffectDressup();
    });
}
BENCHMARK(BM_DressUpFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_BookListFrameUpdateAndDrawList(benchmark::State& state)
{
    benchworld::BenchWorld world(state);
    MainLayer* main = world.pushMainScreen();
    if (!main) return;
    main->showDatabookPopup();
    for (int i = 0; i < 60; ++i)
        benchworld::frame();
    if (!main->getChildByTag(MainLayer::TAG_POP_DATABOOK)) {
        state.SkipWithError("the book did not open");
        return;
    }
    frames(state, [] {});
}
BENCHMARK(BM_BookListFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_StoryFlashFrameUpdateAndDrawList(benchmark::State& state)
{
    benchworld::BenchWorld world(state);
    RefPtr<StoryController> story(new (std::nothrow) StoryController());
    if (!story || !story->init() || !story->init(StoryController::TYPE_OP, 0, 0)) story = nullptr;
    if (!world.push(story, 0, "no story player")) return;
    story->startShow();
    for (int i = 0; i < 60; ++i)
        benchworld::frame();
    frames(state, [&] {
        if (story->getChildByTag(StoryController::TAG_EFFECT)) return;
        story->evolutionParticle();
        story->fadeInEffect();
    });
}
BENCHMARK(BM_StoryFlashFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

// Every atlas decoded and its frames listed, one after the other, as the
// loading screen does before the title in a window (a headless run reads
// only their sizes).
void BM_AtlasesLoad(benchmark::State& state)
{
    auto& cache = TextureCache::getInstance();
    const bool onDemand = cache.isDecodeOnDemand();
    cache.setDecodeOnDemand(false);
    struct Restore {
        bool was;
        ~Restore() { TextureCache::getInstance().setDecodeOnDemand(was); }
    } restore{onDemand};
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TextureCache::getInstance().removeAllTextures();
        state.ResumeTiming();
        benchworld::BenchWorld world(state);
        if (!world.ok()) return;
        seconds = world.atlasSeconds();
    }
    state.counters["atlases_s"] = seconds;
}
BENCHMARK(BM_AtlasesLoad)->Iterations(3)->Unit(benchmark::kMillisecond);

// The three state files, each written to a temporary file, synced and
// renamed over the old one.
void BM_SaveAllThreeMaps(benchmark::State& state)
{
    benchworld::BenchWorld world(state);
    if (!world.ok()) return;
    GameDM& dm = world.store();
    int gems = 0;
    for (auto _ : state) {
        dm.setItemGem(++gems % 100);
        dm.saveDataAll();
    }
}
BENCHMARK(BM_SaveAllThreeMaps)->Unit(benchmark::kMillisecond);

} // namespace
