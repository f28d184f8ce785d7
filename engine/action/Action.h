// Actions: timed changes of a node (move, scale, fade, frame animation, ...)
// run by the director's action manager, one step per frame after the schedules.
//
// Ownership: every action is made by its `create(...)` factory, which returns
// a RefPtr (empty when the arguments are unusable). `Node::runAction` retains
// the action while it runs, so the usual form needs no variable:
//     node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {...})));
// Keep the RefPtr to run the same action again later: running a stopped
// action starts it from its beginning, running one that is already running on
// its target restarts it. An action has one target at a time.
//
// Interval actions are driven by normalised time: update(t) with t in 0..1.
// That is what lets an easing warp a whole Sequence or Spawn.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the action to its target and resets it to its beginning.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    // Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    // Applies the state at normalised time t (0..1).
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    // The node the action was run on (a TargetedAction moves `target`).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

// Time tolerance for "has the duration passed": frame times are sums of
// float 1/60 s steps, which land a hair short of round durations.
inline constexpr double kActionTimeEpsilon = 1e-5;

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);
    double elapsed_ = 0;
};

// Happens at once, on the first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

} // namespace engine
