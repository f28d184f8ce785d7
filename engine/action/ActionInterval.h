// Composite and timing actions: Sequence, Spawn, Repeat, RepeatForever,
// DelayTime and TargetedAction.
//
// A Sequence runs its actions one after the other over the sum of their
// durations; instant actions in it happen exactly when the time before them
// has passed (CallFunc, DelayTime(0.2), CallFunc: the first call on the first
// step, the second on the step that reaches 0.2 s). A Spawn starts all its
// actions together and lasts as long as the longest. Both are driven by
// normalised time, so an easing around them eases every action inside.
#pragma once

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

using FiniteTimeActionList = std::vector<RefPtr<FiniteTimeAction>>;

namespace detail {
inline void appendAction(FiniteTimeActionList& list, FiniteTimeAction* a)
{
    if (a) list.push_back(a);
}
} // namespace detail

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) or with a trailing nullptr; empty entries are skipped.
    template <class... A> static RefPtr<Sequence> create(A&&... actions)
    {
        FiniteTimeActionList list;
        (detail::appendAction(list, std::forward<A>(actions)), ...);
        return createWithList(list);
    }
    static RefPtr<Sequence> createWithList(const FiniteTimeActionList& actions);

    bool init() { return true; }
    bool init(const FiniteTimeActionList& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeActionList actions_;
    std::vector<double> ends_; // cumulative end time of each action
    size_t current_ = 0;
    bool currentStarted_ = false;
    unsigned run_ = 0; // bumped on start and stop, so a callback that restarts or stops us is noticed
};

class Spawn : public ActionInterval {
public:
    template <class... A> static RefPtr<Spawn> create(A&&... actions)
    {
        FiniteTimeActionList list;
        (detail::appendAction(list, std::forward<A>(actions)), ...);
        return createWithList(list);
    }
    static RefPtr<Spawn> createWithList(const FiniteTimeActionList& actions);

    bool init() { return true; }
    bool init(const FiniteTimeActionList& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeActionList actions_;
    std::vector<bool> finished_;
    unsigned run_ = 0;
};

// Runs an action `times` times; each loop starts it again from its beginning.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    bool init() { return true; }
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned loopsDone_ = 0;
    bool innerStarted_ = false;
    unsigned run_ = 0;
};

// Runs an interval action again and again until stopped; the time left over
// at the end of one loop is carried into the next.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(ActionInterval* action);
    bool init() { return true; }
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
    unsigned run_ = 0;
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float seconds);
    bool init() { return true; }
    bool init(float seconds) { return initWithDuration(seconds); }
};

// Runs an action on another node, timed by the node it is run on.
class TargetedAction : public ActionInterval {
public:
    static RefPtr<TargetedAction> create(Node* target, FiniteTimeAction* action);
    bool init() { return true; }
    bool init(Node* target, FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Node> forced_;
    RefPtr<FiniteTimeAction> inner_;
    bool innerStarted_ = false;
};

} // namespace engine
