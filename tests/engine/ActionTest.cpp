/*
 * Runs engine actions on nodes in a live scene and checks the state they leave after a given
 * number of frames. Time moves only through runFrames, at 60 frames to the second, so 12 frames
 * are 0.2 s and results are repeatable. A typical test adds a node, starts an action, runs frames
 * and then reads the node. A table covers plain values over time; the later tests cover call
 * timing, restarts, tags, waiting outside the scene, removal during a call and frame animation.
 */
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/action/Animation.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "tests/support/FrameDriver.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;

namespace {

class Actions : public testsupport::EngineFixture {
protected:
    Node* addNode()
    {
        // The returned pointer does not own the node. The scene's reference keeps it alive, so it
        // must not be used once the node has left its parent.
        auto n = Node::create();
        scene->addChild(n);
        return n.get();
    }
};

// One row of the value table. prepare sets the starting state before the action runs, which
// relative actions build on; make builds a fresh action for the row; read turns the checked
// property into a float.
struct ValueCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<RefPtr<Action>()> make;
    int frames;
    std::function<float(Node*)> read;
    float expected;
    bool exact; // the end value must be hit exactly, not just nearly
};

} // namespace

TEST_F(Actions, ValuesAtGivenTimes)
{
    auto none = [](Node*) {};
    auto x = [](Node* n) { return n->getPositionX(); };
    auto y = [](Node* n) { return n->getPositionY(); };
    auto sx = [](Node* n) { return n->getScaleX(); };
    auto sy = [](Node* n) { return n->getScaleY(); };
    auto rot = [](Node* n) { return n->getRotation(); };
    auto op = [](Node* n) { return float(n->getOpacity()); };
    auto green = [](Node* n) { return float(n->getColor().g); };
    // Expected values follow from frames / 60. Scale middle: 0.1 of 0.2 s from 1 to 1.3 gives
    // 1.15. Fade middle: half of 255 is 127.5 and must show as 128. Ease-out at 0.25 with rate 2
    // is the square root, 0.5; ease-in at 0.5 is the square, 0.25. Two hops: 20 at the top plus a
    // quarter of 40 gives 30. Sequence at 0.6 s: the second leg is half done between 5 and -5, so
    // 0. Repeat at 0.75 s: one and a half loops of 10 give 15.
    const ValueCase cases[] = {
        {"scale-to end", none, [] { return ScaleTo::create(0.2f, 1.3f); }, 12, sx, 1.3f, true},
        {"scale-to middle", none, [] { return ScaleTo::create(0.2f, 1.3f); }, 6, sx, 1.15f, false},
        {"scale-to x/y", none, [] { return ScaleTo::create(0.3f, 0.8f, 1.2f); }, 18, sy, 1.2f, true},
        {"scale-by", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(0.5f, 1.5f); }, 30, sx,
         3.0f, true},
        {"move-to end", none, [] { return MoveTo::create(0.5f, Vec2(100, 50)); }, 30, y, 50.0f, true},
        {"move-to middle", none, [] { return MoveTo::create(0.5f, Vec2(100, 50)); }, 15, x, 50.0f, false},
        {"move-by", [](Node* n) { n->setPosition(5, 5); }, [] { return MoveBy::create(1, Vec2(10, 0)); }, 60,
         x, 15.0f, true},
        {"rotate-to", none, [] { return RotateTo::create(0.5f, -5); }, 30, rot, -5.0f, true},
        {"rotate-by", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(0.5f, 20); }, 15, rot,
         20.0f, false},
        {"fade-to middle", none, [] { return FadeTo::create(0.5f, 0); }, 15, op, 128.0f, true},
        {"fade-out", none, [] { return FadeOut::create(0.2f); }, 12, op, 0.0f, true},
        {"fade-in from 0", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.7f); }, 42, op,
         255.0f, true},
        {"tint-to", none, [] { return TintTo::create(1, 100, 100, 100); }, 60, green, 100.0f, true},
        // One hop of height 10 over 0.6 s: top at the middle, 7.5 at a quarter, back down at the end.
        {"jump quarter", none, [] { return JumpBy::create(0.6f, Vec2(), 10, 1); }, 9, y, 7.5f, false},
        {"jump top", none, [] { return JumpBy::create(0.6f, Vec2(), 10, 1); }, 18, y, 10.0f, false},
        {"jump end", none, [] { return JumpBy::create(0.6f, Vec2(), 10, 1); }, 36, y, 0.0f, true},
        // Two hops while rising 40: at a quarter the first hop is at its top.
        {"jump two hops", none, [] { return JumpBy::create(1, Vec2(0, 40), 20, 2); }, 15, y, 30.0f, false},
        {"jump-to", [](Node* n) { n->setPosition(10, 10); },
         [] { return JumpTo::create(0.3f, Vec2(50, 0), 40, 1); }, 18, x, 50.0f, true},
        {"ease-out rate 2", none, [] { return EaseOut::create(MoveTo::create(1, Vec2(100, 0)), 2); }, 15, x,
         50.0f, false},
        {"ease-in rate 2", none, [] { return EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 2); }, 30, x,
         25.0f, false},
        {"ease-out end", none, [] { return EaseOut::create(MoveTo::create(0.3f, Vec2(-280, 600)), 2); }, 18,
         y, 600.0f, true},
        {"bounce-out middle", none, [] { return EaseBounceOut::create(MoveTo::create(1, Vec2(0, 100))); }, 30,
         y, 76.5625f, false},
        {"bounce-out end", none, [] { return EaseBounceOut::create(MoveTo::create(1, Vec2(0, 100))); }, 60, y,
         100.0f, true},
        // An easing around a spawn eases each action in it.
        {"eased spawn move", none,
         [] {
             // Half the time eased with rate 2 is 0.25, so the move reaches 25 of 100. Without the
             // easing it would be 50.
             return EaseIn::create(Spawn::create(MoveTo::create(1, Vec2(100, 0)), ScaleTo::create(1, 3)), 2);
         },
         30, x, 25.0f, false},
        {"eased spawn scale", none,
         [] {
             // The same 0.25 applied to a scale from 1 to 3 gives 1 + 2 * 0.25 = 1.5.
             return EaseIn::create(Spawn::create(MoveTo::create(1, Vec2(100, 0)), ScaleTo::create(1, 3)), 2);
         },
         30, sx, 1.5f, false},
        // The shorter action of a spawn is done at its own end.
        {"spawn short part", none,
         [] { return Spawn::create(MoveTo::create(1, Vec2(60, 0)), ScaleTo::create(0.5f, 2)); }, 30, sx, 2.0f,
         true},
        {"spawn long part", none,
         [] { return Spawn::create(MoveTo::create(1, Vec2(60, 0)), ScaleTo::create(0.5f, 2)); }, 30, x, 30.0f,
         false},
        {"sequence second leg", none,
         [] { return Sequence::create(MoveTo::create(0.4f, Vec2(5, 0)), MoveTo::create(0.4f, Vec2(-5, 0))); },
         36, x, 0.0f, false},
        {"sequence end", none,
         [] { return Sequence::create(MoveTo::create(0.4f, Vec2(5, 0)), MoveTo::create(0.4f, Vec2(-5, 0))); },
         48, x, -5.0f, true},
        {"repeat", none, [] { return Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3); }, 45, x, 15.0f,
         false},
        {"repeat end", none, [] { return Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3); }, 120, x,
         30.0f, true},
        {"forever", none, [] { return RepeatForever::create(MoveBy::create(0.25f, Vec2(1, 0))); }, 75, x,
         5.0f, false},
        {"place in sequence", none,
         [] { return Sequence::create(DelayTime::create(0.1f), Place::create(Vec2(0, 1082))); }, 6, y,
         1082.0f, true},
    };
    for (const auto& c : cases) {
        Node* n = addNode();
        c.prepare(n);
        n->runAction(c.make());
        runFrames(c.frames);
        // End values are compared exactly, so an action has to land on its target and not on a sum
        // of rounded steps. Values on the way get a tolerance for the added 1/60 s steps.
        if (c.exact)
            EXPECT_EQ(c.read(n), c.expected) << c.name;
        else
            EXPECT_NEAR(c.read(n), c.expected, 0.01f) << c.name;
        // Comes after the reads, because the scene holds the node. It also keeps the endless case
        // from running on through later rows.
        n->removeFromParent();
    }
}

TEST(EaseBounceOutCurve, KnownPoints)
{
    // The four inner points lie on the four arcs of the curve, one on each, and the outer two are
    // its ends. On the first arc 7.5625 * 0.2 * 0.2 = 0.3025. The value at 0.5 is also the 76.5625
    // of the table above.
    const std::pair<float, float> points[] = {{0, 0},        {0.2f, 0.3025f},    {0.5f, 0.765625f},
                                              {0.8f, 0.94f}, {0.95f, 0.984531f}, {1, 1}};
    for (auto [t, v] : points)
        EXPECT_NEAR(EaseBounceOut::bounce(t), v, 1e-4f) << t;
}

TEST_F(Actions, InstantActionsInASequenceFireOnTime)
{
    std::vector<int> calls;
    Node* n = addNode();
    n->runAction(Sequence::create(CallFunc::create([&] { calls.push_back(1); }), DelayTime::create(0.2f),
                                  CallFunc::create([&] { calls.push_back(2); }), nullptr));
    // The first call takes no time, so this frame also counts towards the delay. That is why the
    // second call comes at frame 12 and not 13.
    runFrames(1);
    EXPECT_EQ(calls, std::vector<int>{1});
    runFrames(10); // 11 frames: just short of 0.2 s
    EXPECT_EQ(calls, std::vector<int>{1});
    runFrames(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, CallsInsideRepeatsRunEveryLoop)
{
    int inner = 0, forever = 0;
    Node* n = addNode();
    // Both repeats run side by side on one node, with loops of 0.5 s and 0.25 s.
    n->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++inner; })), 3));
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++forever; }))));
    // 45 frames are 0.75 s: one full inner loop and three short ones.
    runFrames(45);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(forever, 3);
    // At 90 frames, 1.5 s, both counts must be complete. A loop that lost a frame at its border
    // would be late here.
    runFrames(45);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(forever, 6);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);
}

TEST_F(Actions, RunningAgainRestartsFromTheBeginning)
{
    Node* n = addNode();
    // Holding a reference lets the same action be started again later and compared by address.
    RefPtr<MoveTo> move = MoveTo::create(1, Vec2(100, 0));
    n->runAction(move);
    runFrames(30);
    EXPECT_NEAR(n->getPositionX(), 50, 0.01);
    // Already running: starts again from where the node is now.
    n->runAction(move);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // Half of the way from 50 to 100 gives 75. Carrying on with the first run would give 100, and
    // starting over from 0 would give 50.
    runFrames(30);
    EXPECT_NEAR(n->getPositionX(), 75, 0.01);

    // Stopped and kept: the calls of a sequence happen again.
    int calls = 0;
    RefPtr<Sequence> seq = Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(1));
    n->runAction(seq);
    runFrames(2);
    // The sequence is stopped inside its delay, after its call. Starting it again must begin at
    // the first step, not resume the delay.
    n->stopAction(seq);
    EXPECT_EQ(calls, 1);
    n->runAction(seq);
    runFrames(1);
    EXPECT_EQ(calls, 2);

    // An action has one target: running it on another node takes it away from the first.
    Node* other = addNode();
    other->runAction(seq);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    // move is 33 frames into its 60 and still on the first node. It has no tag, so it is found
    // under INVALID_TAG.
    EXPECT_EQ(n->getActionByTag(Action::INVALID_TAG), move.get());
}

TEST_F(Actions, TagsStopAndTargetedActions)
{
    Node* n = addNode();
    Node* other = addNode();
    auto a = MoveBy::create(1, Vec2(60, 0));
    a->setTag(7);
    n->runAction(a);
    // The action runs on n but scales the other node, so it counts among the actions of n and the
    // other node reports none.
    n->runAction(TargetedAction::create(other, ScaleTo::create(0.5f, 2)));
    EXPECT_EQ(n->getActionByTag(7), a.get());
    runFrames(30);
    EXPECT_EQ(other->getScale(), 2.0f);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    n->stopActionByTag(7);
    runFrames(30);
    // Stopped after half of its 60 units, the move stays at 30 through the next 30 frames. The
    // count of 0 below also shows that the targeted action has ended.
    EXPECT_NEAR(n->getPositionX(), 30, 0.01);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, WaitUntilTheNodeEnters)
{
    auto n = Node::create();
    n->runAction(MoveTo::create(0.5f, Vec2(10, 0)));
    // Outside the scene the action is kept but gets no time. After the node enters, the full 0.5 s
    // must still be needed, which 30 frames cover.
    runFrames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    runFrames(30);
    EXPECT_EQ(n->getPositionX(), 10);
}

TEST_F(Actions, RemovingTheParentFromACallIsSafe)
{
    bool parentGone = false, childGone = false, selfGone = false;
    int after = 0;
    {
        // The flags turn true when the nodes are destroyed. The local references end with this
        // block, so from then on only the scene tree keeps the nodes alive.
        auto parent = testsupport::makeTracked<Node>(&parentGone);
        auto child = testsupport::makeTracked<Node>(&childGone);
        scene->addChild(parent);
        parent->addChild(child);
        // Captured as a plain pointer so that the call itself does not keep the parent alive. The
        // scene still holds the parent when the call runs.
        Node* p = parent.get();
        child->runAction(Sequence::create(DelayTime::create(0.1f),
                                          CallFunc::create([p] { p->removeFromParent(); }),
                                          CallFunc::create([&] { ++after; })));
        // A second running action on the child, so the removal happens while the node has more
        // than one action to drop.
        child->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));

        auto lone = testsupport::makeTracked<Node>(&selfGone);
        scene->addChild(lone);
        lone->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                         CallFunc::create([&] { ++after; })));
    }
    runFrames(10);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
    EXPECT_TRUE(selfGone);
    EXPECT_EQ(after, 0); // removal with cleanup stopped the rest of each sequence
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Actions, FrameAnimationShowsEachFrameInTurnAndRestores)
{
    auto tex = Texture::createWithImage(Image::filled(40, 10, 255, 255, 255, 255), "strip.png");
    ASSERT_TRUE(tex);
    std::vector<RefPtr<SpriteFrame>> frames;
    // The 40-pixel strip holds four tiles 10 wide: the three animation frames at 0, 10 and 20, and
    // the still picture at 30.
    for (int i = 0; i < 3; ++i)
        frames.push_back(
            SpriteFrame::create(tex, Rect(10.0f * i, 0, 10, 10), false, "f" + std::to_string(i) + ".png"));
    auto still = SpriteFrame::create(tex, Rect(30, 0, 10, 10), false, "still.png");
    auto sprite = Sprite::createWithSpriteFrame(still);
    scene->addChild(sprite);

    auto anim = Animation::create(frames, 0.1f);
    anim->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(anim));
    // Frames to run before each check, counted from the previous one: checks fall at 1, 7, 13 and
    // 19, one frame after the picture changes at 6, 12 and 18. This keeps them off the borders,
    // where rounding could decide.
    const std::pair<int, const char*> timeline[] = {
        {1, "f0.png"}, {6, "f1.png"}, {6, "f2.png"}, {6, "still.png"}};
    for (auto [n, picture] : timeline) {
        runFrames(n);
        EXPECT_EQ(sprite->getDumpPicture(), picture);
    }

    auto looped = Animation::create(frames, 0.1f);
    // The first animation ended at frame 18, so only this one now sets the picture. A loop lasts
    // 18 frames.
    sprite->runAction(RepeatForever::create(Animate::create(looped)));
    runFrames(21); // 0.35 s: the second loop's first frame
    EXPECT_EQ(sprite->getDumpPicture(), "f0.png");
}
