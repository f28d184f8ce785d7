/*
 * Drives the director frame by frame and checks which scene runs, in what order scenes are told to
 * leave and enter, and when they are destroyed. A change is asked for with push, pop or replace
 * and carried out by runFrames(), during which HookScene writes its hooks into the fixture's log.
 * The other tests read the visible size, the timers' frame times or the list made by drawScene().
 * The director is shared by the whole process, so the fixture resets it before and after each
 * test.
 */
#include "engine/base/MainQueue.h"
#include "engine/render/DrawList.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/FrameDriver.h"

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;

namespace {

using Calls = std::vector<std::string>;

// A scene that writes its life-cycle hooks and its destruction into a shared log.
class HookScene : public Scene {
public:
    static RefPtr<HookScene> create(const std::string& name, Calls* log)
    {
        auto s = makeRef<HookScene>();
        s->name_ = name;
        s->log_ = log;
        return s;
    }
    // Shows when the last reference went. The log is held by plain pointer, so it must outlive the
    // scene.
    ~HookScene() override { log_->push_back(name_ + ":gone"); }
    void onEnter() override
    {
        Scene::onEnter();
        log_->push_back(name_ + ":enter");
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + ":entered");
    }
    void onExitTransitionDidStart() override
    {
        Scene::onExitTransitionDidStart();
        log_->push_back(name_ + ":leaving");
    }
    void onExit() override
    {
        Scene::onExit();
        log_->push_back(name_ + ":exit");
    }

private:
    std::string name_;
    Calls* log_ = nullptr;
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override
    {
        d = Director::getInstance();
        d->resetForTests();
    }
    // Resetting here, while log still exists, lets scenes the director still holds write their
    // last entry into it.
    void TearDown() override { d->resetForTests(); }

    // Starts `name` as the only scene and forgets the log so far.
    HookScene* start(const std::string& name)
    {
        auto s = HookScene::create(name, &log);
        d->runWithScene(s);
        runFrames(1);
        log.clear();
        // The director's reference keeps the scene alive after s goes, so the pointer is good just
        // as long as the scene stays on the stack.
        return s.get();
    }

    Director* d = nullptr;
    Calls log;
};

} // namespace

TEST_F(Scenes, PushAndPopTakeEffectNextFrame)
{
    HookScene* a = start("A");
    auto b = HookScene::create("B", &log);
    d->pushScene(b);
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_TRUE(log.empty());
    runFrames(1);
    EXPECT_EQ(log, (Calls{"A:leaving", "A:exit", "B:enter", "B:entered"}));
    EXPECT_EQ(d->getSceneStack().size(), 2u);

    log.clear();
    // Gives up the test's own reference; otherwise B would survive the pop and "B:gone" would be
    // missing.
    b = nullptr;
    d->popScene();
    runFrames(1);
    EXPECT_EQ(log, (Calls{"B:leaving", "B:exit", "B:gone", "A:enter", "A:entered"}));

    log.clear();
    d->popScene(); // the last scene stays
    runFrames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d->getRunningScene(), a);
}

TEST_F(Scenes, ReplaceWithAFade)
{
    start("A");
    auto b = HookScene::create("B", &log);
    // Kept for comparing addresses later; the transition holds B once b is cleared.
    Scene* bRaw = b.get();
    d->replaceScene(TransitionFade::create(0.5f, b));
    b = nullptr;
    runFrames(1);
    // Both scenes are running during the fade: A has begun to leave but has not exited, and B has
    // entered but is not told it has arrived.
    EXPECT_EQ(log, (Calls{"A:leaving", "B:enter"}));
    EXPECT_TRUE(d->isInTransition());

    // A move during the fade is ignored.
    d->pushScene(HookScene::create("C", &log));
    // 1 + 28 = 29 frames, one short of the fade's end.
    runFrames(28);
    EXPECT_TRUE(d->isInTransition());
    runFrames(1); // 30 frames: 0.5 s
    // The refused C is released during the fade, before A exits.
    EXPECT_EQ(log, (Calls{"A:leaving", "B:enter", "C:gone", "A:exit", "A:gone", "B:entered"}));
    EXPECT_FALSE(d->isInTransition());
    EXPECT_EQ(d->getRunningScene(), bRaw);
    ASSERT_EQ(d->getSceneStack().size(), 1u);
    EXPECT_EQ(d->getSceneStack()[0].get(), bRaw);
}

TEST_F(Scenes, PopWithAFadeInEitherForm)
{
    // The navigator's form: replace with a fade to the scene just below.
    for (bool navigatorForm : {true, false}) {
        log.clear();
        // On the second pass this destroys the scene left from the first, which logs once more;
        // start() clears that entry away.
        d->resetForTests();
        HookScene* a = start("A");
        d->pushScene(HookScene::create("B", &log));
        runFrames(1);
        log.clear();
        if (navigatorForm)
            d->replaceScene(TransitionFade::create(0.5f, d->getSceneStack()[0], Color3B::black()));
        else
            d->popSceneWithFade(0.5f, Color3B::black());
        // Half a second is 30 frames of 1/60 s, and one more makes sure that either form has
        // ended.
        runFrames(31);
        EXPECT_EQ(log, (Calls{"B:leaving", "A:enter", "B:exit", "B:gone", "A:entered"})) << navigatorForm;
        // The fade's target was already on the stack just below B, so it must not end up there
        // twice.
        EXPECT_EQ(d->getSceneStack().size(), 1u);
        EXPECT_EQ(d->getRunningScene(), a);
    }
}

TEST_F(Scenes, PushWithAFadeKeepsTheSceneBelow)
{
    HookScene* a = start("A");
    d->pushScene(TransitionFade::create(0.2f, HookScene::create("B", &log)));
    runFrames(13);
    // The 0.2 s fade takes 12 of the 13 frames. A exits, but "A:gone" is missing because the stack
    // still holds it for a later pop.
    EXPECT_EQ(log, (Calls{"A:leaving", "B:enter", "A:exit", "B:entered"}));
    ASSERT_EQ(d->getSceneStack().size(), 2u);
    EXPECT_EQ(d->getSceneStack()[0].get(), a);
}

TEST_F(Scenes, FadeDrawsOutgoingThenIncomingUnderTheColour)
{
    start("A");
    d->getRunningScene()->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    auto b = HookScene::create("B", &log);
    b->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    d->replaceScene(TransitionFade::create(1.0f, b, Color3B(0, 0, 0)));
    // Frames add up: 15 of 60 is a quarter, 45 of 60 three quarters. The cover is opaque halfway
    // through, so both moments lie halfway up or down its ramp: 255 / 2, about 128.
    struct Step {
        int frames;
        Color4B scene;
        uint8_t cover;
    } steps[] = {{15, {255, 0, 0, 255}, 128}, {30, {0, 0, 255, 255}, 128}}; // a quarter and three quarters in
    for (const auto& s : steps) {
        runFrames(s.frames);
        DrawList list;
        d->drawScene(list);
        // One colour layer and the cover: just one of the two scenes is drawn at a time.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.commands()[0].color, s.scene);
        EXPECT_NEAR(list.commands()[1].color.a, s.cover, 1);
    }
}

TEST_F(Scenes, FixedHeightResolution)
{
    // The visible height is the design height, and the width follows the frame's shape: 1080 *
    // 1336 / 1920 = 751.5 and 1000 * 1336 / 2000 = 668. The design width of 1002 has no effect.
    struct Case {
        float fw, fh, dw, dh;
        float visibleW, visibleH;
    } cases[] = {
        {1080, 1920, 1002, 1336, 751.5f, 1336},
        {1080, 2280, 1002, 1630, float(1080.0 * 1630 / 2280), 1630},
        {1000, 2000, 1002, 1336, 668, 1336},
    };
    for (const auto& c : cases) {
        d->setFrameSize(c.fw, c.fh);
        d->setDesignResolutionSize(c.dw, c.dh, ResolutionPolicy::FIXED_HEIGHT);
        EXPECT_EQ(d->getVisibleSize(), Size(c.visibleW, c.visibleH)) << c.fw << "x" << c.fh;
        EXPECT_EQ(d->getWinSize(), d->getVisibleSize());
        EXPECT_EQ(d->getFrameSize(), Size(c.fw, c.fh));
        // Frame pixels have their origin top-left; design points bottom-left.
        EXPECT_EQ(d->convertToGL({0, 0}), Vec2(0, c.visibleH));
        // The frame's bottom right corner is design point (visible width, 0); the tolerance allows
        // for rounding in the scaling.
        Vec2 corner = d->convertToGL({c.fw, c.fh});
        EXPECT_NEAR(corner.x, c.visibleW, 1e-3);
        EXPECT_NEAR(corner.y, 0, 1e-3);
    }
}

TEST_F(Scenes, FrameLoop)
{
    start("A");
    std::vector<float> dts;
    d->getRunningScene()->schedule([&](float dt) { dts.push_back(dt); }, "dt");
    std::vector<std::string> order;
    d->getRunningScene()->schedule([&](float) { order.push_back("timer"); }, "order");
    MainQueue::instance().post([&] { order.push_back("queued"); });
    runFrames(1);
    // The queued job was posted last but runs first, because the queue is drained before the
    // timers.
    EXPECT_EQ(order, (Calls{"queued", "timer"}));

    d->stopAnimation();
    runFrames(5); // ignored while stopped
    d->startAnimation();
    runFrames(1);       // first frame after a start: dt 0
    runFrames(1, 0.5f); // long frames count as 0.1 s
    EXPECT_EQ(dts, (std::vector<float>{testsupport::kFrame, 0.0f, Director::kMaxFrameTime}));
    // One frame in start(), one before the stop and two after the restart; the five while stopped
    // do not count.
    EXPECT_EQ(d->getTotalFrames(), 4u);

    d->end();
    EXPECT_TRUE(d->isEnded());
    runFrames(1);
    // After end() a frame no longer reaches the timers.
    EXPECT_EQ(dts.size(), 3u);
}

TEST_F(Scenes, OverlaysDrawAboveTheScene)
{
    start("A");
    d->getRunningScene()->addChild(LayerColor::create(Color4B(1, 1, 1, 255)));
    auto overlay = LayerColor::create(Color4B(2, 2, 2, 255));
    d->addOverlay(overlay);
    // An overlay runs although it belongs to no scene.
    EXPECT_TRUE(overlay->isRunning());
    DrawList list;
    d->drawScene(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.commands()[1].color.r, 2);
    d->removeOverlay(overlay);
    EXPECT_FALSE(overlay->isRunning());
}
