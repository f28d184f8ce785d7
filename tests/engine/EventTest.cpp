/*
 * Drives the event dispatcher with touches, keys, custom events and accelerometer readings, and
 * checks who is called and in what order. Listeners append short strings to a shared log, which
 * each test compares with the expected sequence and clears between stages. Touch order follows the
 * scene graph, so tests build small node trees, then dispatch a Began followed by moves and an end
 * for the same finger number. Scene changes are followed by runFrames so that they take effect
 * before the next dispatch.
 */
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/FrameDriver.h"

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;

namespace {

// googletest builds a fresh fixture for each TEST_F, so the log starts empty every time. The
// callbacks made by listen capture this to reach it, and so must not run after the fixture is
// gone.
class Events : public testsupport::EngineFixture {
protected:
    EventDispatcher* events() { return director->getEventDispatcher(); }

    Node* addNode(Node* parent, int z = 0)
    {
        auto n = Node::create();
        parent->addChild(n, z);
        // The local reference ends here, leaving the parent to keep the node alive. A test that
        // takes the node out of its parent and still needs it must hold a RefPtr of its own.
        return n.get();
    }

    // A listener on `node` that logs its name for each phase and answers `claim` to began.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow = false)
    {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            // The answer decides whether this listener hears the rest of the touch: after false,
            // its moved, ended and cancelled callbacks stay silent for that finger.
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        events()->addEventListenerWithSceneGraphPriority(l, node);
        return l.get();
    }

    // Presses and lifts finger 0 at one point with no move between, so a claiming listener logs
    // began and ended, and a declining one logs began alone.
    void tap(Vec2 p = {10, 10})
    {
        events()->dispatchTouch(TouchPhase::Began, 0, p);
        events()->dispatchTouch(TouchPhase::Ended, 0, p);
    }

    std::vector<std::string> log;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(Events, CustomEventsRunOverASnapshot)
{
    auto* d = events();
    EventListenerCustom* added = nullptr;
    d->addCustomEventListener("x", [&](EventCustom* e) {
        log.push_back("a" + std::to_string(e->getUserData().asInt()));
        // The guard adds the extra listener once; without it every later "x" would add another and
        // log "late" more often.
        if (!added) added = d->addCustomEventListener("x", [&](EventCustom*) { log.push_back("late"); });
        // The nested dispatch finishes before this callback returns, which is why "y2" comes
        // before "b". The 2 is the size of the vector passed along.
        d->dispatchCustomEvent("y", Value(ValueVector{Value(3), Value(4)}));
    });
    auto* b = d->addCustomEventListener("x", [&](EventCustom*) { log.push_back("b"); });
    d->addCustomEventListener("y", [&](EventCustom* e) {
        log.push_back("y" + std::to_string(e->getUserData().asValueVector().size()));
    });

    d->dispatchCustomEvent("x", Value(7));
    EXPECT_EQ(log, (Calls{"a7", "y2", "b"})); // nested dispatch works; the listener added meanwhile waits
    log.clear();
    d->removeEventListener(b);
    d->dispatchCustomEvent("x", Value(1));
    EXPECT_EQ(log, (Calls{"a1", "y2", "late"}));

    // Removing every listener of a name from inside its own dispatch.
    log.clear();
    d->removeCustomEventListeners("x");
    d->addCustomEventListener("x", [&](EventCustom*) {
        log.push_back("first");
        // Removes the running listener and the one still waiting in the same dispatch. "second"
        // must then be skipped although it was registered when the dispatch began, and the second
        // dispatch finds nobody.
        d->removeCustomEventListeners("x");
    });
    d->addCustomEventListener("x", [&](EventCustom*) { log.push_back("second"); });
    d->dispatchCustomEvent("x");
    d->dispatchCustomEvent("x");
    EXPECT_EQ(log, Calls{"first"});
    // The payload is a bool, so asValueVector yields an empty vector and the log reads "y0".
    d->dispatchCustomEvent("y", Value(true)); // other names stay
    EXPECT_EQ(log, (Calls{"first", "y0"}));
}

TEST_F(Events, ListenerRemovedByHandleDuringADispatchIsNotCalledLater)
{
    // A component drops only its own listener, from inside the same event.
    auto* d = events();
    EventListenerCustom* second = nullptr;
    d->addCustomEventListener("x", [&](EventCustom*) {
        log.push_back("first");
        // The lambda captures the variable second by reference, because the pointer is assigned
        // after this listener is added but before the first dispatch.
        d->removeEventListener(second);
    });
    second = d->addCustomEventListener("x", [&](EventCustom*) { log.push_back("second"); });
    d->addCustomEventListener("x", [&](EventCustom*) { log.push_back("third"); });
    d->dispatchCustomEvent("x");
    d->dispatchCustomEvent("x");
    EXPECT_EQ(log, (Calls{"first", "third", "first", "third"}));

    // The same for touches: the one below is dropped by the one above.
    log.clear();
    Node* lower = addNode(scene, 0);
    Node* upper = addNode(scene, 1);
    EventListenerTouchOneByOne* below = listen(lower, "below", true);
    auto* above = listen(upper, "above", false);
    // Replaces the callback that listen installed. It returns false, so the end of the tap adds
    // nothing for "above", and any entry from "below" would show that a removed listener was still
    // called.
    above->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("above:began");
        d->removeEventListener(below);
        return false;
    };
    tap();
    EXPECT_EQ(log, Calls{"above:began"});
}

TEST_F(Events, TouchesGoInReverseDrawOrder)
{
    Node* parent = addNode(scene);
    Node* below = addNode(parent, -1);
    Node* older = addNode(parent);
    Node* newer = addNode(parent);
    Node* top = addNode(scene, 5);
    Node* raised = addNode(parent);
    listen(parent, "parent", false);
    listen(below, "below", false);
    listen(older, "older", false);
    listen(newer, "newer", false);
    listen(top, "top", false);
    listen(raised, "raised", false);
    auto first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("fixed-1");
        return false;
    };
    // Negative fixed priorities run before the scene graph listeners and positive ones after them,
    // whatever the nodes' order.
    events()->addEventListenerWithFixedPriority(first, -1);
    auto last = EventListenerTouchOneByOne::create();
    last->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("fixed+1");
        return false;
    };
    events()->addEventListenerWithFixedPriority(last, 1);

    // The listeners are already registered, so the new order must be picked up at dispatch.
    // Drawing now goes raised (-2), below (-1), parent, older, newer, top; children with a
    // negative z are drawn before their parent. Touches run through that list backwards, and since
    // everyone declines, nobody stops the walk.
    parent->reorderChild(raised, -2); // now drawn first of all the parent's children
    events()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
    EXPECT_EQ(log, (Calls{"fixed-1", "top:began", "newer:began", "older:began", "parent:began", "below:began",
                          "raised:began", "fixed+1"}));
}

TEST_F(Events, ListenersSharingANodeGoNewestFirstAndMovesKeepTheOrder)
{
    Node* back = addNode(scene);
    Node* front = addNode(scene);
    listen(front, "front-old", true);
    listen(back, "back", true);
    listen(front, "front-new", true);
    // The z of 3 counts only among the children of back. It does not lift deep above front, which
    // is a sibling of back added later.
    Node* deep = addNode(back, 3); // drawn after back, before front
    listen(deep, "deep", true);

    events()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
    events()->dispatchTouch(TouchPhase::Moved, 0, {2, 2});
    EXPECT_EQ(log, (Calls{"front-new:began", "front-old:began", "deep:began", "back:began", "front-new:moved",
                          "front-old:moved", "deep:moved", "back:moved"}));
    log.clear();
    // Drawing becomes front, back, deep, so the touch in progress now reaches deep first. The set
    // of claimers stays as it was at Began; just their order is worked out anew.
    scene->reorderChild(back, 1); // back and what it holds now come last in the drawing
    events()->dispatchTouch(TouchPhase::Moved, 0, {3, 3});
    events()->dispatchTouch(TouchPhase::Ended, 0, {3, 3});
    EXPECT_EQ(log, (Calls{"deep:moved", "back:moved", "front-new:moved", "front-old:moved", "deep:ended",
                          "back:ended", "front-new:ended", "front-old:ended"}));
}

TEST_F(Events, EachFingersMovesReachOnlyWhoClaimedItWhileTheyCanBeReached)
{
    // Each listener claims one finger only.
    auto claimer = [&](Node* node, const std::string& name, int finger) {
        auto* l = listen(node, name, false);
        // Name and finger are captured by value, since they are parameters of claimer and are gone
        // by the time a touch arrives.
        l->onTouchBegan = [this, name, finger](Touch* t, Event*) {
            log.push_back(name + ":began");
            return t->getID() == finger;
        };
        return l;
    };
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    claimer(a, "a", 0);
    auto* bl = claimer(b, "b", 1);
    events()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
    events()->dispatchTouch(TouchPhase::Began, 1, {1, 1});
    log.clear();
    events()->dispatchTouch(TouchPhase::Moved, 0, {2, 2});
    events()->dispatchTouch(TouchPhase::Moved, 1, {2, 2});
    EXPECT_EQ(log, (Calls{"a:moved", "b:moved"}));

    // One added during the slides claimed nothing; one removed hears no more.
    log.clear();
    // This listener would accept finger 0, but it was added after that finger's Began and so has
    // no claim to its moves.
    claimer(addNode(scene), "late", 0);
    events()->removeEventListener(bl);
    events()->dispatchTouch(TouchPhase::Moved, 0, {3, 3});
    events()->dispatchTouch(TouchPhase::Moved, 1, {3, 3});
    events()->dispatchTouch(TouchPhase::Ended, 1, {3, 3});
    EXPECT_EQ(log, (Calls{"a:moved"}));

    // A scene pushed over the slide: its claimer is no longer reached, and
    // again once the scene is back on top.
    log.clear();
    director->pushScene(Scene::create());
    // Gives the pushed scene a frame to take over before the move is sent. The move at 4,4 is lost
    // to "a", yet its claim survives and works again after popScene.
    runFrames(1);
    events()->dispatchTouch(TouchPhase::Moved, 0, {4, 4});
    EXPECT_TRUE(log.empty());
    director->popScene();
    runFrames(1);
    events()->dispatchTouch(TouchPhase::Moved, 0, {5, 5});
    events()->dispatchTouch(TouchPhase::Ended, 0, {5, 5});
    EXPECT_EQ(log, (Calls{"a:moved", "a:ended"}));

    // A lifted finger is forgotten: the next one of that number starts afresh.
    log.clear();
    // Finger 0 was lifted above, so this move has no claimers and logs nothing. The Began after it
    // asks everyone anew, and "late", on the newest node, now claims as well and comes first.
    events()->dispatchTouch(TouchPhase::Moved, 0, {6, 6});
    events()->dispatchTouch(TouchPhase::Began, 0, {6, 6});
    events()->dispatchTouch(TouchPhase::Moved, 0, {7, 7});
    EXPECT_EQ(log, (Calls{"late:began", "a:began", "late:moved", "a:moved"}));
}

TEST_F(Events, ClaimingAndSwallowing)
{
    Node* back = addNode(scene);
    Node* middle = addNode(scene);
    Node* front = addNode(scene);
    listen(back, "back", true);
    // Swallowing takes effect together with a claim: it keeps the Began, and with it the whole
    // touch, from listeners further down.
    auto* mid = listen(middle, "middle", true, true);
    listen(front, "front", true);

    events()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
    events()->dispatchTouch(TouchPhase::Moved, 0, {2, 2});
    events()->dispatchTouch(TouchPhase::Ended, 0, {2, 2});
    // front claims without swallowing; middle claims and swallows, so back never hears it.
    EXPECT_EQ(log, (Calls{"front:began", "middle:began", "front:moved", "middle:moved", "front:ended",
                          "middle:ended"}));

    log.clear();
    // A disabled listener neither claims nor swallows, so the next touch gets through to back.
    mid->setEnabled(false);
    events()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
    events()->dispatchTouch(TouchPhase::Cancelled, 0, {1, 1});
    EXPECT_EQ(log, (Calls{"front:began", "back:began", "front:cancelled", "back:cancelled"}));

    // A move or end of a touch nobody began is ignored.
    log.clear();
    events()->dispatchTouch(TouchPhase::Moved, 3, {1, 1});
    events()->dispatchTouch(TouchPhase::Ended, 3, {1, 1});
    EXPECT_TRUE(log.empty());
}

TEST_F(Events, ListenersOfNodesNotRunningAreSkipped)
{
    auto loose = Node::create();
    listen(loose, "loose", true);
    Node* removed = addNode(scene);
    // Keeps the node alive after it leaves its parent, so that what is tested is a listener on a
    // living node outside the scene.
    RefPtr<Node> keep(removed);
    listen(removed, "removed", true);
    removed->removeFromParent();
    Node* here = addNode(scene);
    listen(here, "here", true);
    tap();
    EXPECT_EQ(log, (Calls{"here:began", "here:ended"}));

    // A pushed scene covers the one below: its listeners stay quiet.
    log.clear();
    auto next = Scene::create();
    listen(addNode(next), "next", false);
    director->pushScene(next);
    runFrames(1);
    tap();
    // "next" declines the touch, so no ended entry follows; "here" is still registered but belongs
    // to the covered scene.
    EXPECT_EQ(log, (Calls{"next:began"}));

    // Destroying a node drops its listeners.
    const size_t before = events()->listenerCount();
    // These are the last references to the two nodes, so both are destroyed along with one
    // listener each, hence the drop of 2.
    keep = nullptr;
    loose = nullptr;
    EXPECT_EQ(events()->listenerCount(), before - 2);
}

TEST_F(Events, NoTouchOrKeyDuringATransition)
{
    listen(scene, "old", true);
    int keys = 0, customs = 0;
    auto kb = EventListenerKeyboard::create();
    kb->onKeyReleased = [&](int code, Event*) { keys += code == KeyCode::BACK; };
    events()->addEventListenerWithFixedPriority(kb, 1);
    events()->addCustomEventListener("ce", [&](EventCustom*) { ++customs; });

    auto next = Scene::create();
    listen(next, "new", true);
    director->replaceScene(TransitionFade::create(0.5f, next));
    EXPECT_TRUE(director->isInTransition());
    // Ten frames leave the half-second fade still running; the twenty further on carry it past its
    // end.
    runFrames(10);
    tap();
    events()->dispatchKey(KeyCode::BACK, false);
    // Custom events are not held back by a transition, so this one is counted while the tap and
    // the key are dropped.
    events()->dispatchCustomEvent("ce");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(customs, 1);

    runFrames(20);
    EXPECT_FALSE(director->isInTransition());
    tap();
    events()->dispatchKey(KeyCode::BACK, false);
    // The listener has a callback for releases alone, so the two dispatches raise the count by
    // one.
    events()->dispatchKey(KeyCode::BACK, true);
    EXPECT_EQ(log, (Calls{"new:began", "new:ended"}));
    EXPECT_EQ(keys, 1);
}

TEST_F(Events, OverlaysHearTouchesFirst)
{
    listen(scene, "scene", true);
    auto overlay = Node::create();
    // The overlay claims and swallows, so the scene stays silent on the first tap and hears the
    // second, once the overlay is removed.
    listen(overlay, "overlay", true, true);
    director->addOverlay(overlay);
    tap();
    director->removeOverlay(overlay);
    tap();
    EXPECT_EQ(log, (Calls{"overlay:began", "overlay:ended", "scene:began", "scene:ended"}));
}

TEST_F(Events, AccelerometerReadingsOnlyWhileEnabled)
{
    std::vector<double> xs;
    auto l = EventListenerAcceleration::create([&](Acceleration* a, Event*) { xs.push_back(a->x); });
    events()->addEventListenerWithSceneGraphPriority(l, scene);
    // Sent before readings are enabled, so it is dropped and not kept for later: xs ends up
    // holding 0.5 and no 2.
    events()->dispatchAcceleration(2, 0, 0, 1.0);
    events()->setAccelerometerEnabled(true);
    events()->dispatchAcceleration(0.5, 0, -1, 1.1);
    EXPECT_EQ(xs, std::vector<double>{0.5});
}

TEST_F(Events, ListenerMayRemoveItsOwnNodeDuringATouch)
{
    bool gone = false;
    {
        auto n = testsupport::makeTracked<Layer>(&gone);
        scene->addChild(n);
        auto l = EventListenerTouchOneByOne::create();
        // The callback takes a raw pointer on purpose: a counted reference would let the node's
        // own listener keep it alive, and gone could stay false.
        Node* raw = n.get();
        l->onTouchBegan = [raw](Touch*, Event*) {
            raw->removeFromParent();
            return true;
        };
        // The block ends right after this, releasing the local references, so that removal from
        // the scene can destroy the node.
        events()->addEventListenerWithSceneGraphPriority(l, n);
    }
    // The node leaves the scene in the middle of its own Began callback, which still returns true.
    // The dispatcher has to get through the rest of that call, and the Ended that follows, with
    // the claimer's node gone.
    tap();
    EXPECT_TRUE(gone);
}
