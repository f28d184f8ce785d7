/*
 * Keeps the target and the clock that timed actions share: step adds up frame time and hands
 * update a normalised time, while an instant action goes straight to update(1).
 */
#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target)
{
    target_ = target;
    originalTarget_ = target;
}

void Action::stop()
{
    // originalTarget_ stays set, because the action manager looks actions up by it.
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float d)
{
    duration_ = std::max(0.0f, d);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt)
{
    elapsed_ += dt;
    // Stays 1 for a zero duration, which avoids the division, and within the tolerance of the end.
    float t = 1;
    if (duration_ > 0 && elapsed_ < duration_ - kActionTimeEpsilon)
        t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    update(t);
}

bool ActionInterval::isDone() const
{
    return elapsed_ >= duration_ - kActionTimeEpsilon;
}

void ActionInstant::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt)
{
    done_ = true;
    update(1);
}

} // namespace engine
