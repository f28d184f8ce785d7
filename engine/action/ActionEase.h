// Easings: they warp the time of the action they wrap. Around a Sequence or
// Spawn they warp every action inside.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    bool initWithAction(ActionInterval* action);
    // Maps 0..1 to the eased time; 0 and 1 map to themselves.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

// Fast start, slow end: t^(1/rate).
class EaseOut : public ActionEase {
public:
    static RefPtr<EaseOut> create(ActionInterval* action, float rate);
    bool init() { return true; }
    bool init(ActionInterval* action, float rate);

protected:
    float ease(float t) const override;

private:
    float rate_ = 1;
};

// Slow start, fast end: t^rate.
class EaseIn : public ActionEase {
public:
    static RefPtr<EaseIn> create(ActionInterval* action, float rate);
    bool init() { return true; }
    bool init(ActionInterval* action, float rate);

protected:
    float ease(float t) const override;

private:
    float rate_ = 1;
};

// Ends in three shrinking bounces, like a ball dropped on the floor.
class EaseBounceOut : public ActionEase {
public:
    static RefPtr<EaseBounceOut> create(ActionInterval* action);
    bool init() { return true; }
    bool init(ActionInterval* action) { return initWithAction(action); }
    static float bounce(float t);

protected:
    float ease(float t) const override { return bounce(t); }
};

} // namespace engine
