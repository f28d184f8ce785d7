/*
 * Drives a wrapped interval action with warped time. The wrapper keeps the clock, and its update
 * passes the eased time to the inner action's update, so the inner action's own step is not used.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) return false;
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop()
{
    // A null target means not running, so the inner action is not stopped twice.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The ends bypass the curve, so the inner action finishes on exactly 1 despite rounding in
    // pow.
    inner_->update(t >= 1 ? 1.0f : (t <= 0 ? 0.0f : ease(t)));
}

RefPtr<EaseOut> EaseOut::create(ActionInterval* action, float rate)
{
    return makeRef<EaseOut>(action, rate);
}

bool EaseOut::init(ActionInterval* action, float rate)
{
    if (rate <= 0) return false;
    rate_ = rate;
    return initWithAction(action);
}

float EaseOut::ease(float t) const
{
    // With rate 2, t = 0.25 gives 0.5.
    return std::pow(t, 1.0f / rate_);
}

RefPtr<EaseIn> EaseIn::create(ActionInterval* action, float rate)
{
    return makeRef<EaseIn>(action, rate);
}

bool EaseIn::init(ActionInterval* action, float rate)
{
    if (rate <= 0) return false;
    rate_ = rate;
    return initWithAction(action);
}

float EaseIn::ease(float t) const
{
    // With rate 2, t = 0.5 gives 0.25.
    return std::pow(t, rate_);
}

RefPtr<EaseBounceOut> EaseBounceOut::create(ActionInterval* action)
{
    return makeRef<EaseBounceOut>(action);
}

// Four parabolas that meet at height 1, since 7.5625 is 2.75 squared. For t = 0.5 the second
// applies: 7.5625 * 0.04545^2 + 0.75 is about 0.766.
float EaseBounceOut::bounce(float t)
{
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace engine
