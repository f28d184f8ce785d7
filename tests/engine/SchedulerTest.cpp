/*
 * Checks when timers and per-frame updates fire, and what happens when callbacks change the timers
 * or the scene during a frame. The tests advance time with runFrames() and count calls through
 * captured locals or small Node subclasses. Frame counts convert to seconds at sixty frames a
 * second unless a test passes its own frame time. A node's callbacks wait while it is not running,
 * and work added during a frame starts in the next one.
 */
#include "engine/scene/Node.h"
#include "tests/support/FrameDriver.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;

namespace {

class Schedules : public testsupport::EngineFixture {
protected:
    // The scene holds the reference, so the pointer is valid until the node is removed.
    Node* addNode()
    {
        auto n = Node::create();
        scene->addChild(n);
        return n.get();
    }
};

// Counts update() calls and sums their time steps, so a test can tell both how often and for how
// long a node was updated.
struct UpdateCounter : Node {
    int updates = 0;
    float total = 0;
    void update(float dt) override
    {
        ++updates;
        total += dt;
    }
};

// Runs a hook from its update(), to change the scene graph mid-frame.
struct UpdateHook : Node {
    // May be empty, in which case update() does nothing.
    std::function<void()> hook;
    void update(float) override
    {
        if (hook) hook();
    }
};

} // namespace

TEST_F(Schedules, FireCounts)
{
    // The repeat value counts the calls after the first, so 2 gives three. A delay takes the place
    // of the first interval: with a delay of 1 s and an interval of 0.5 s, 90 frames fire at 1.0 s
    // and 1.5 s. In the catch-up row, three frames of 0.1 s hold fifteen intervals of 0.02 s. In
    // the last row 100 intervals pass in one frame, and the limit cuts the calls short.
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        float dt;
        int expected;
    } cases[] = {
        {"every frame", 0, Node::REPEAT_FOREVER, 0, 10, testsupport::kFrame, 10},
        {"half second, one frame short", 0.5f, Node::REPEAT_FOREVER, 0, 29, testsupport::kFrame, 0},
        {"half second, on time", 0.5f, Node::REPEAT_FOREVER, 0, 30, testsupport::kFrame, 1},
        {"half second over two seconds", 0.5f, Node::REPEAT_FOREVER, 0, 120, testsupport::kFrame, 4},
        {"repeat 2 means three calls", 0.25f, 2, 0, 120, testsupport::kFrame, 3},
        {"delay then interval", 0.5f, Node::REPEAT_FOREVER, 1.0f, 90, testsupport::kFrame, 2},
        {"delay not yet over", 0.5f, Node::REPEAT_FOREVER, 1.0f, 59, testsupport::kFrame, 0},
        // Long frames catch up once per interval that passed.
        {"catch-up", 0.02f, Node::REPEAT_FOREVER, 0, 3, 0.1f, 15},
        // ... but no more than the limit in one frame.
        {"catch-up limit", 0.001f, Node::REPEAT_FOREVER, 0, 1, 0.1f, Scheduler::kMaxCatchUp},
    };
    for (const auto& c : cases) {
        Node* n = addNode();
        int count = 0;
        n->schedule([&](float) { ++count; }, c.interval, c.repeat, c.delay, "t");
        runFrames(c.frames, c.dt);
        EXPECT_EQ(count, c.expected) << c.name;
        // The callback refers to this round's count, so the timer has to go before the variable
        // does.
        n->removeFromParent();
    }

    Node* n = addNode();
    int once = 0;
    n->scheduleOnce([&](float) { ++once; }, 0.3f, "once");
    // 0.3 s is 18 frames, so one is still to come.
    runFrames(17);
    EXPECT_EQ(once, 0);
    runFrames(1);
    EXPECT_EQ(once, 1);
    // A one-shot timer takes itself off the node after firing.
    EXPECT_FALSE(n->isScheduled("once"));
    runFrames(60);
    EXPECT_EQ(once, 1);
}

TEST_F(Schedules, PausedUntilTheNodeRunsAndWhileItIsOut)
{
    auto n = Node::create();
    auto counter = makeRef<UpdateCounter>();
    int count = 0;
    n->schedule([&](float) { ++count; }, 0.5f, "t");
    counter->scheduleUpdate();
    // A full second passes outside the scene and must not count towards the interval.
    runFrames(60);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(counter->updates, 0);

    scene->addChild(n);
    scene->addChild(counter);
    runFrames(15);
    EXPECT_EQ(counter->updates, 15);
    // 15 frames of 1/60 s.
    EXPECT_NEAR(counter->total, 0.25f, 1e-5);
    n->removeFromParentAndCleanup(false); // exits but keeps its timers
    runFrames(60);
    EXPECT_EQ(count, 0);
    scene->addChild(n);
    runFrames(15); // 0.25 s before plus 0.25 s now
    EXPECT_EQ(count, 1);

    // A node never added can be entered by hand (a service with timers).
    auto service = Node::create();
    int ticks = 0;
    service->onEnter();
    service->schedule([&](float) { ++ticks; }, 0.1f, "svc");
    runFrames(60);
    EXPECT_EQ(ticks, 10);
    // Pairs with the onEnter() above and stops the timer that refers to ticks.
    service->onExit();
}

TEST_F(Schedules, ChangingTimersInsideACallback)
{
    Node* n = addNode();
    std::vector<std::string> log;
    int self = 0;
    // Timers of a node fire in the order they were scheduled, which the log relies on.
    n->schedule(
        [&](float) {
            log.push_back("a");
            // The timer removes itself while its own callback is still running.
            if (++self == 3) n->unschedule("a");
        },
        "a");
    n->schedule(
        [&](float) {
            log.push_back("b");
            n->unschedule("c"); // a timer later in the same frame
            if (!n->isScheduled("d")) n->schedule([&](float) { log.push_back("d"); }, "d");
        },
        "b");
    n->schedule([&](float) { log.push_back("c"); }, "c");
    runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})); // d waits for the next frame
    runFrames(3);
    EXPECT_EQ(self, 3);
    // By frame: "a b", "a b d", "a b d", "b d". Timer a stops after its third call, and c never
    // fires because b removes it first.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "d", "a", "b", "d", "b", "d"}));
}

TEST_F(Schedules, SchedulingAKeyAgainReplacesItsTimer)
{
    Node* n = addNode();
    int first = 0, second = 0;
    n->schedule([&](float) { ++first; }, 1.0f, "k");
    runFrames(54); // 0.9 s
    // The replacement starts from zero and does not inherit the 0.9 s, so it fires at 1.9 s.
    n->schedule([&](float) { ++second; }, 1.0f, "k");
    runFrames(6); // 1.0 s: the old timer would have fired now
    EXPECT_EQ(first + second, 0);
    runFrames(54); // 1.9 s
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(Schedules, RemovingTheParentFromACallbackIsSafe)
{
    bool parentGone = false, childGone = false, siblingGone = false;
    int siblingCalls = 0, laterCalls = 0;
    {
        // The flags report when the nodes are destroyed. The local references end with this block,
        // which leaves the tree as the owner.
        auto parent = testsupport::makeTracked<Node>(&parentGone);
        auto child = testsupport::makeTracked<Node>(&childGone);
        auto sibling = testsupport::makeTracked<Node>(&siblingGone);
        scene->addChild(parent);
        parent->addChild(child);
        parent->addChild(sibling);
        // A raw pointer on purpose: a counted reference held by the child's timer would keep the
        // parent alive.
        Node* p = parent.get();
        // Scheduled first, so it fires before the other two timers, which are due in the same
        // frame. Those belong to nodes that have just been removed and must stay silent.
        child->schedule([p](float) { p->removeFromParent(); }, 0.1f, "kill");
        child->schedule([&](float) { ++laterCalls; }, 0.1f, "later");
        sibling->schedule([&](float) { ++siblingCalls; }, 0.1f, "sib");
    }
    // The timers are due after 6 frames; the rest shows that nothing fires late.
    runFrames(12);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
    EXPECT_TRUE(siblingGone);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(siblingCalls, 0);
}

TEST_F(Schedules, NodeAddedDuringAFrameStartsItsTimersNextFrame)
{
    for (bool fromUpdate : {false, true}) {
        SCOPED_TRACE(fromUpdate ? "added from an update" : "added from a timer");
        RefPtr<UpdateCounter> added;
        int ticks = 0;
        // Creates the node once, with a timer and an update, so that both kinds of callback are
        // checked from either place of creation.
        auto spawn = [&] {
            if (added) return;
            added = makeRef<UpdateCounter>();
            added->schedule([&](float) { ++ticks; }, "tick");
            added->scheduleUpdate();
            scene->addChild(added);
        };
        auto spawner = makeRef<UpdateHook>();
        scene->addChild(spawner);
        if (fromUpdate) {
            spawner->hook = spawn;
            spawner->scheduleUpdate();
        } else {
            spawner->schedule([&](float) { spawn(); }, "spawn");
        }
        // The node joins the scene during this frame, so its own callbacks must wait for the next.
        runFrames(1);
        ASSERT_TRUE(added);
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(added->updates, 0);
        runFrames(1);
        EXPECT_EQ(ticks, 1);
        EXPECT_EQ(added->updates, 1);
        spawner->removeFromParent();
        added->removeFromParent();
    }
}

TEST_F(Schedules, EntriesRemovedDuringAFrameAreClearedAfterIt)
{
    struct Case {
        const char* name;
        // Makes the first node drop its entry during the first frame.
        std::function<void(UpdateHook*)> arm;
    };
    // In the first case the node stays in the scene and only loses its entry; in the other two it
    // is destroyed while its own callback runs.
    const Case cases[] = {
        {"a timer unschedules its node's last timer",
         [](UpdateHook* n) { n->schedule([n](float) { n->unschedule("t"); }, "t"); }},
        {"a node destroyed by its own timer",
         [](UpdateHook* n) { n->schedule([n](float) { n->removeFromParent(); }, "t"); }},
        {"a node destroyed in its update",
         [](UpdateHook* n) {
             // The node owns this hook, so capturing a counted reference would make a cycle.
             n->hook = [n] { n->removeFromParent(); };
             n->scheduleUpdate();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RefPtr<UpdateCounter>> others;
        std::vector<int> ticks(3, 0);
        {
            // The block drops the local reference, so removing the node from the scene can destroy
            // it. It is added before the others so that its entry comes ahead of theirs.
            auto first = makeRef<UpdateHook>();
            scene->addChild(first);
            c.arm(first.get());
        }
        for (int i = 0; i < 3; ++i) {
            others.push_back(makeRef<UpdateCounter>());
            others[i]->schedule([&ticks, i](float) { ++ticks[i]; }, "t");
            others[i]->scheduleUpdate();
            scene->addChild(others[i]);
        }
        runFrames(3);
        // The nodes after the dropped entry miss no frame.
        for (int i = 0; i < 3; ++i) {
            // If dropping the entry moved the later ones forward during the walk, a node would
            // miss the first frame and count 2.
            EXPECT_EQ(ticks[i], 3) << "node " << i;
            EXPECT_EQ(others[i]->updates, 3) << "node " << i;
        }
        // The timers refer to this round's ticks, so they must not survive it.
        scene->removeAllChildren();
    }
}
