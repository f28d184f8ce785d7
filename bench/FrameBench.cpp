// One frame of a busy screen through the scene graph: 300 sprites (a third of
// them turning, moving or fading under actions) and 20 labels. The first
// figure is the frame's update plus building its draw list; the second adds
// drawing it in software at 1002 x 1336.
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/base/Clock.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Both benchmarks put the same scene on the shared Director, then time a loop that steps the
// virtual clock by one frame, runs the main loop and collects the draw commands. The clock has to
// be virtual before buildScene, which already advances it. Director and clock are shared by the
// whole process, so the Director is reset before the scene is built and again after the timing.
constexpr float kFrame = 1.0f / 60;

Image benchPicture()
{
    Image img = Image::filled(128, 128, 0, 0, 0, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int cx = x - 64, cy = y - 64;
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(x * 2);
            p[1] = uint8_t(y * 2);
            p[2] = 180;
            // An opaque disc of radius 60 around (64, 64). The corner (0, 0) gives 64 * 64 * 2 =
            // 8192, beyond 3600, so it stays transparent.
            p[3] = cx * cx + cy * cy < 60 * 60 ? 255 : 0;
        }
    return img;
}

// Puts the busy screen on the director and runs its first frame.
void buildScene()
{
    auto* director = Director::getInstance();
    director->resetForTests();
    director->setFrameSize(1002, 1336);
    director->setDesignResolutionSize(1002, 1336, ResolutionPolicy::FIXED_HEIGHT);
    auto scene = Scene::create();
    auto texture = Texture::createWithImage(benchPicture(), "bench_picture");
    uint32_t seed = 7;
    auto next = [&] {
        // The fixed start value gives both benchmarks the same layout. The upper 24 bits fit a
        // float exactly, so the result stays below 1: at most 16777215 / 16777216.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 300; ++i) {
        auto s = Sprite::createWithTexture(texture);
        s->setPosition(next() * 1002, next() * 1336);
        s->setScale(0.5f + next());
        // Remainders 0, 3 and 6 exclude each other, so a sprite gets at most one action: 34 turn,
        // 33 move, 33 fade. Each cycle lasts two seconds and ends where it began, so a long run
        // does not push sprites off the screen.
        if (i % 9 == 0) s->runAction(RepeatForever::create(RotateBy::create(2, 360)));
        if (i % 9 == 3)
            s->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1, Vec2(30, 0)), MoveBy::create(1, Vec2(-30, 0)))));
        if (i % 9 == 6)
            s->runAction(
                RepeatForever::create(Sequence::create(FadeTo::create(1, 80), FadeTo::create(1, 255))));
        scene->addChild(s, i % 5);
    }
    for (int i = 0; i < 20; ++i) {
        auto l = Label::createWithSystemFont("Label number " + std::to_string(i), "Arial", 28);
        l->setPosition(200 + (i % 2) * 500, 60 + i * 60);
        scene->addChild(l, 10);
    }
    director->runWithScene(scene);
    Clock::instance().advance(kFrame);
    director->mainLoop(kFrame);
    DrawList warm; // the labels render once, outside the timing
    director->drawScene(warm);
}

void BM_SceneFrameUpdateAndDrawList(benchmark::State& state)
{
    Clock::instance().useVirtual(1767225600.0);
    buildScene();
    auto* director = Director::getInstance();
    DrawList list;
    for (auto _ : state) {
        Clock::instance().advance(kFrame);
        director->mainLoop(kFrame);
        // Without this the commands of earlier frames would pile up; the counter after the loop
        // therefore reports the last frame alone.
        list.clear();
        director->drawScene(list);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["commands"] = double(list.size());
    director->resetForTests();
}
BENCHMARK(BM_SceneFrameUpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_SceneFrameSoftwareRendered(benchmark::State& state)
{
    Clock::instance().useVirtual(1767225600.0);
    buildScene();
    auto* director = Director::getInstance();
    // Created after buildScene, because the visible size follows from the design resolution set
    // there.
    SoftwareRenderer renderer(1002, 1336, director->getVisibleSize());
    DrawList list;
    for (auto _ : state) {
        Clock::instance().advance(kFrame);
        director->mainLoop(kFrame);
        list.clear();
        director->drawScene(list);
        renderer.clear({0, 0, 0, 255});
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.image().rgba.data());
    }
    director->resetForTests();
}
BENCHMARK(BM_SceneFrameSoftwareRendered)->Unit(benchmark::kMillisecond);

} // namespace
