// The base layer's backgrounds and touch listener, the character base's
// entries, and frame-animation timing on the virtual clock.
#include "game/toolkit/MMBaseChara.h"
#include "game/toolkit/MMBaseLayer.h"
#include "game/toolkit/MMFrameAnimation.h"

#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "tests/support/FrameDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;

namespace {

// Records what reaches the touch handlers.
class TouchLayer : public MMBaseLayer {
public:
    bool onTouchBegan(Touch* t, Event* e) override
    {
        ++began;
        // The base class gives the answer that decides whether the touch is swallowed, so counting
        // does not change what is tested.
        return MMBaseLayer::onTouchBegan(t, e);
    }
    void onTouchEnded(Touch*, Event*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

class TestChara : public MMBaseChara {
public:
    // Null for an entry that is a single picture, since such an entry has no animation.
    RepeatForever* anime(int i) const { return animeList.at(i).get(); }
};

// The picture names of an animation's frames, in order.
std::vector<std::string> frameNames(RepeatForever* anime)
{
    std::vector<std::string> names;
    // The repeat wraps the animation that holds the frames. The cast is not checked, so pass just
    // an entry that has an animation.
    auto* animate = dynamic_cast<Animate*>(anime->getInnerAction());
    for (const auto& f : animate->getAnimation()->getFrames())
        names.push_back(f->getName());
    return names;
}

class BaseLayerTest : public testsupport::EngineFixture {
protected:
    void touch(TouchPhase phase, Vec2 p) { director->getEventDispatcher()->dispatchTouch(phase, 0, p); }
    // Press and release come at one point with no frame between them, which a button counts as a
    // press.
    void tap(Vec2 p)
    {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // A button under everything at p, counting its presses.
    Button* buttonBelow(Vec2 p, int* presses)
    {
        auto b = Button::create("btn_below.png");
        b->setPosition(p);
        // The count goes through a pointer to the caller's variable, so the button has to leave
        // the scene before that variable does.
        b->addTouchEventListener([presses](Ref*, Widget::TouchEventType t) {
            if (t == Widget::TouchEventType::ENDED) ++*presses;
        });
        scene->addChild(b, -10);
        return b;
    }
};

TEST_F(BaseLayerTest, BackgroundsFillTheVisibleSize)
{
    auto layer = makeRef<MMBaseLayer>();
    const Size vs = director->getVisibleSize();

    // A picture that cannot be found still gives a sprite, centred at scale 1, so callers need no
    // separate path for it.
    Sprite* back = layer->setBackLayer("no_such_back.png", 1901, 0, false, 0.5f);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getScale(), 1.0f);
    EXPECT_EQ(back->getPosition(), Vec2(vs.width / 2, vs.height / 2));
    EXPECT_EQ(back->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getChildByTag(1901), back);

    // Both values of full must cover the same visible area.
    for (bool full : {true, false}) {
        LayerColor* colour = layer->setBackLayerColor(Color4B(0, 0, 0, 150), full, full ? 5 : 6, -5);
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->getBoundingBox(), Rect(0, 0, vs.width, vs.height));
        EXPECT_EQ(colour->getLocalZOrder(), -5);
    }

    layer->setBaseBack();
    Node* base = layer->getChildByTag(MMBaseLayer::TAG_BASE_BACK);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getLocalZOrder(), MMBaseLayer::Z_BASE_BACK);
    // The base picture hangs from the middle of the bottom edge, unlike the centred one above, so
    // a taller screen shows more at its top.
    EXPECT_EQ(base->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(base->getPosition(), Vec2(vs.width / 2, 0));
}

TEST_F(BaseLayerTest, TouchListenersSwallowWhatBeginsOnTheLayer)
{
    // A touch that a listener swallows does not reach the button below. handled tells whether the
    // layer's own handlers saw it too: a modal layer blocks the touch without calling them, so it
    // expects 0 and 0.
    struct Case {
        const char* name;
        std::function<void(TouchLayer*)> setUp;
        int handled; // touches the handlers saw
        int below;   // presses that reached the button below
    };
    const Case cases[] = {
        {"handlers", [](TouchLayer* l) { l->initTouch(); }, 1, 0},
        {"modal", [](TouchLayer* l) { l->setModal(); }, 0, 0},
        {"handlers twice",
         [](TouchLayer* l) {
             // The second call must replace the listener of the first. Two listeners would raise
             // the count by two and break the limit checked below.
             l->initTouch();
             l->initTouch();
         },
         1, 0},
        {"modal then handlers",
         [](TouchLayer* l) {
             // Going from modal to handlers also leaves one listener, and the handlers win: the
             // touch is now seen by the layer as well as blocked.
             l->setModal();
             l->initTouch();
         },
         1, 0},
        {"removed",
         [](TouchLayer* l) {
             l->initTouch();
             l->removeTouch();
         },
         0, 1},
        {"none", [](TouchLayer*) {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int presses = 0;
        Button* below = buttonBelow(Vec2(100, 100), &presses);
        auto layer = makeRef<TouchLayer>();
        scene->addChild(layer, 10);
        // Counted after the button and the layer are in the scene, so that just what setUp adds
        // makes a difference.
        const size_t before = director->getEventDispatcher()->listenerCount();
        c.setUp(layer);
        EXPECT_LE(director->getEventDispatcher()->listenerCount(), before + 1);

        tap(Vec2(100, 100));
        EXPECT_EQ(layer->began, c.handled);
        EXPECT_EQ(layer->ended, c.handled);
        EXPECT_EQ(presses, c.below);
        // Both must go before the next case, or an old layer at order 10 could swallow its tap.
        layer->removeFromParent();
        below->removeFromParent();
    }
}

TEST_F(BaseLayerTest, ListenerGoesWithTheLayer)
{
    const size_t before = director->getEventDispatcher()->listenerCount();
    {
        // The layer is never added to the scene, so it is the end of its last reference, and not
        // its removal from a parent, that must take the listener away. A listener left behind
        // would point to a layer that no longer exists.
        auto layer = makeRef<MMBaseLayer>();
        layer->setModal();
        EXPECT_EQ(director->getEventDispatcher()->listenerCount(), before + 1);
    }
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), before);
}

TEST_F(BaseLayerTest, SetButtonEnabledFindsTheButtonByTag)
{
    auto layer = makeRef<MMBaseLayer>();
    auto button = Button::create("btn.png");
    layer->addChild(button, 0, 7);
    // Enabled and bright change together, so a button that takes no presses also looks disabled.
    layer->setButtonEnabled(layer, 7, false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isBright());
    layer->setButtonEnabled(layer, 7, true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isBright());
    // A tag without a child and a null parent are both ignored, and the button keeps its state.
    layer->setButtonEnabled(layer, 8, false); // no such child
    layer->setButtonEnabled(nullptr, 7, false);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(BaseLayerTest, CharaEntriesFromFrameCounts)
{
    // A frame count of 1 or less, negative ones included, means one picture whose name gets no
    // number. From 2 upwards the numbers run on from firstNo: 3 frames from 0 give walk_0, walk_1
    // and walk_2, and the first of them is shown at once.
    struct Case {
        int frameCount;
        int firstNo;
        std::vector<std::string> frames; // empty: a single picture without animation
        std::string picture;
    };
    const Case cases[] = {
        {0, 1, {}, "walk_.png"},
        {1, 1, {}, "walk_.png"},
        {-3, 1, {}, "walk_.png"},
        {2, 1, {"walk_1.png", "walk_2.png"}, "walk_1.png"},
        {3, 0, {"walk_0.png", "walk_1.png", "walk_2.png"}, "walk_0.png"},
    };
    auto chara = makeRef<TestChara>();
    scene->addChild(chara);
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameCount);
        const int i = chara->setChara(chara, "walk_", Vec2(10, 20), Vec2(0.5f, 0), c.frameCount, 0.2f, 3,
                                      40 + expected, 2.0f, c.firstNo);
        // Entries are numbered from 0 in the order they are added, and the number returned is the
        // handle for later calls.
        EXPECT_EQ(i, expected++);
        Sprite* s = chara->getChara(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getDumpPicture(), c.picture);
        EXPECT_EQ(s->getParent(), chara.get());
        EXPECT_EQ(s->getPosition(), Vec2(10, 20));
        EXPECT_EQ(chara->getAnchorPos(i), Vec2(0.5f, 0));
        EXPECT_EQ(s->getScale(), 2.0f);
        if (c.frames.empty()) {
            EXPECT_EQ(chara->anime(i), nullptr);
        } else {
            EXPECT_EQ(frameNames(chara->anime(i)), c.frames);
        }
        // Adding an entry does not run its animation; that takes startAnime.
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u); // not started
    }

    // The form that takes a list uses the names as they are, so the pictures need not be numbered.
    // It shares the numbering of the other form and gets 5 here, after the five cases.
    const int named = chara->setChara(chara, std::vector<std::string>{"a.png", "b.png"}, Vec2(),
                                      Vec2(0.5f, 0.5f), 0.1f, 0, 0, 1.0f, 99);
    EXPECT_EQ(named, expected);
    EXPECT_EQ(frameNames(chara->anime(named)), (std::vector<std::string>{"a.png", "b.png"}));
    // An empty list is refused with -1 and adds no entry, so the last index stays where it was.
    EXPECT_EQ(chara->setChara(chara, std::vector<std::string>{}, Vec2(), Vec2(), 0.1f, 0, 0, 1.0f, 0), -1);
    EXPECT_EQ(chara->getLastIndex(), named);

    chara->removeCharaAnimeAll();
    EXPECT_EQ(chara->getLastIndex(), -1);
    EXPECT_EQ(chara->getChara(0), nullptr);
    // Numbering starts again at 0 after everything is removed, so indexes kept from before no
    // longer mean the same entries.
    EXPECT_EQ(chara->setChara(chara, "again", Vec2(), Vec2(), 1, 0.1f, 0, 0, 1.0f, 1), 0);
}

TEST_F(BaseLayerTest, CharaOperationsActOnTheirOwnEntryAndCheckTheIndex)
{
    auto chara = makeRef<TestChara>();
    auto other = Layer::create();
    scene->addChild(chara);
    scene->addChild(other);
    // The sprites go into another layer, not into the object that manages them, to show that the
    // index and not the parent finds the entry.
    const int still =
        chara->setChara(other, "still", Vec2(100, 100), Vec2(0.5f, 0.5f), 1, 0.2f, 0, 0, 1.0f, 1);
    const int walk = chara->setChara(other, "walk_", Vec2(300, 200), Vec2(0.5f, 0), 3, 0.2f, 0, 1, 2.0f, 1);
    Sprite* s0 = chara->getChara(still);
    Sprite* s1 = chara->getChara(walk);
    EXPECT_EQ(s1->getParent(), other.get());

    // Starting an entry without an animation does nothing, so callers need not know which kind it
    // is.
    chara->startAnime(still);
    EXPECT_EQ(s0->getNumberOfRunningActions(), 0u);
    chara->startAnime(walk);
    EXPECT_EQ(s1->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s0->getNumberOfRunningActions(), 0u);
    runFrames(15); // 0.25 s: the second frame
    EXPECT_EQ(s1->getDumpPicture(), "walk_2.png");
    // Stopping freezes the picture on the current frame and does not go back to the first: another
    // half second changes nothing.
    chara->stopAnime(walk);
    EXPECT_EQ(s1->getNumberOfRunningActions(), 0u);
    runFrames(30);
    EXPECT_EQ(s1->getDumpPicture(), "walk_2.png");

    chara->flipChara(true, walk);
    EXPECT_TRUE(s1->isFlippedX());
    EXPECT_FALSE(s0->isFlippedX());
    chara->setCharaVisible(false, still);
    EXPECT_FALSE(chara->isCharaVisible(still));
    EXPECT_TRUE(chara->isCharaVisible(walk));
    chara->setCharaPos(Vec2(5, 6), still);
    EXPECT_EQ(chara->getCharaPos(still), Vec2(5, 6));

    // Scale 2 doubles the hit rectangle, placed by the anchor (0.5, 0).
    const Size size = s1->getContentSize();
    // With the anchor at half the width, half of the doubled width lies to the left, which is the
    // content width itself. A picture of 40 by 60 would take touches from x 260 to 340 and from y
    // 200 to 320.
    const float left = 300 - size.width;
    const float top = 200 + size.height * 2;
    // The points lie one unit inside or outside the edges, so the test does not fix what happens
    // exactly on them.
    EXPECT_TRUE(chara->isTap(Vec2(left + 1, 201), walk));
    EXPECT_TRUE(chara->isTap(Vec2(300 + size.width - 1, top - 1), walk));
    EXPECT_FALSE(chara->isTap(Vec2(left - 1, 201), walk));
    EXPECT_FALSE(chara->isTap(Vec2(300, 199), walk));

    // Numbers that are no entry change nothing and read as empty.
    for (int bad : {-1, 2, 100}) {
        SCOPED_TRACE(bad);
        chara->startAnime(bad);
        chara->stopAnime(bad);
        chara->stopAllActions(bad);
        chara->flipChara(true, bad);
        chara->setCharaPos(Vec2(1, 1), bad);
        chara->setCharaVisible(false, bad);
        chara->replaceChara("x.png", bad);
        EXPECT_EQ(chara->getChara(bad), nullptr);
        EXPECT_FALSE(chara->isTap(Vec2(300, 201), bad));
        EXPECT_FALSE(chara->isCharaVisible(bad));
        EXPECT_EQ(chara->getCharaPos(bad), Vec2());
    }
    // The bad calls asked for position (1, 1), so the old value shows that none of them fell
    // through to entry 0.
    EXPECT_EQ(s0->getPosition(), Vec2(5, 6));
}

TEST_F(BaseLayerTest, FrameAnimationsShowEachFrameForItsDelay)
{
    const std::vector<std::string> names = {"f0.png", "f1.png", "f2.png"};
    struct Case {
        const char* name;
        RefPtr<Action> action;
        // The frame numbers count from the start of the action, not from the mark before.
        std::vector<std::pair<int, std::string>> marks; // frames elapsed, picture shown
        bool doneAtEnd;
    };
    // At 60 frames a second, 0.3 s is 18 frames, so three pictures take 54. The marks mostly sit
    // in the middle of a picture's time, away from the moment of change: 9, 27 and 45 in the first
    // round. Forever at 225 is four rounds of 54 plus 9, so f0 again. Twice ends at 108, so 99 is
    // 45 into the second round and shows f2, and by 130 the last picture has stayed.
    const Case cases[] = {
        {"once",
         MMFrameAnimation::createAnimate(names, 0.3f),
         {{9, "f0.png"}, {27, "f1.png"}, {45, "f2.png"}, {63, "f2.png"}},
         true},
        {"one time",
         MMFrameAnimation::createWithOneTime(names, 0.3f),
         {{27, "f1.png"}, {63, "f2.png"}},
         true},
        {"forever",
         MMFrameAnimation::createWithForever(names, 0.3f),
         {{9, "f0.png"}, {45, "f2.png"}, {63, "f0.png"}, {81, "f1.png"}, {225, "f0.png"}},
         false},
        {"twice",
         MMFrameAnimation::createWithTimes(names, 0.3f, 2),
         {{45, "f2.png"}, {63, "f0.png"}, {99, "f2.png"}, {130, "f2.png"}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.action);
        auto sprite = Sprite::create("start.png");
        scene->addChild(sprite);
        sprite->runAction(c.action);
        int at = 0;
        for (const auto& [frame, picture] : c.marks) {
            // Just the difference is run: going from mark 27 to mark 45 takes 18 more frames.
            runFrames(frame - at);
            at = frame;
            EXPECT_EQ(sprite->getDumpPicture(), picture) << "after " << frame << " frames";
        }
        // The table holds a reference to the action, so it can still be asked after the sprite has
        // finished with it. A repeat without end must not report that it is done.
        EXPECT_EQ(c.action->isDone(), c.doneAtEnd);
        sprite->removeFromParent();
    }
}

} // namespace
