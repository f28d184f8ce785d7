// Drives the director on the virtual clock: each frame advances the clock by
// the frame time and then runs one main loop, as the headless backend does.
#pragma once

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

inline constexpr float kFrame = 1.0f / 60;

inline void runFrames(int n, float dt = kFrame)
{
    for (int i = 0; i < n; ++i) {
        engine::Clock::instance().advance(dt);
        engine::Director::getInstance()->mainLoop(dt);
    }
}

inline void runSeconds(double seconds)
{
    runFrames(static_cast<int>(std::lround(seconds * 60)));
}

// The centre of a node's box in world (design) coordinates: where a finger
// taps it.
inline engine::Vec2 worldCentre(engine::Node* n)
{
    const engine::Size s = n->getContentSize();
    return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

// A clean director with an empty running scene; the frame that put the scene
// on screen (dt 0) has already run.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = engine::Director::getInstance();
        director->resetForTests();
        auto s = engine::Scene::create();
        scene = s.get();
        director->runWithScene(s);
        runFrames(1);
    }
    void TearDown() override { engine::Director::getInstance()->resetForTests(); }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr; // owned by the director's stack
};

// Sets a flag when destroyed, to see that nodes and scenes are released.
template <class Base> class Tracked : public Base {
public:
    bool* destroyed = nullptr;
    ~Tracked() override
    {
        if (destroyed) *destroyed = true;
    }
};

template <class T> engine::RefPtr<Tracked<T>> makeTracked(bool* flag)
{
    auto p = engine::makeRef<Tracked<T>>();
    if (p) p->destroyed = flag;
    return p;
}

} // namespace testsupport
