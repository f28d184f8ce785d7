/*
 * Each action reads the node's current value when it starts, then sets position, scale or rotation
 * on every step from the progress t, with t >= 1 meaning the end. The init functions only store
 * what was asked, so startWithTarget has to run before update. ScaleBy and RotateBy work out an
 * end value at the start and reuse the inherited update, while JumpTo turns its end point into a
 * delta for JumpBy.
 */
#include "engine/action/ActionMotion.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta)
{
    return makeRef<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta)
{
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!target_) return;
    // Whatever else moved the node since our last step is kept.
    start_ += target_->getPosition() - previous_;
    // With delta_ (100, 0) from x = 0, t = 0.5 sets x to 50. If something else then pushes the
    // node to 60, the step at t = 0.75 first shifts start_ to 10 and sets x to 85.
    Vec2 p = t >= 1 ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(p);
    // Must hold exactly what this step set, or the next step would take our own movement for
    // someone else's.
    previous_ = p;
}

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position)
{
    return makeRef<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t)
{
    if (!target_) return;
    // Set outright from start_ and end_, so unlike in MoveBy, movement added by others between
    // steps is overwritten.
    target_->setPosition(Vec2(lerpExact(start_.x, end_.x, t), lerpExact(start_.y, end_.y, t)));
}

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps)
{
    return makeRef<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps)
{
    // Fewer than one hop is refused before any field changes.
    if (jumps < 1) return false;
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    Vec2 p;
    if (t >= 1) {
        p = start_ + delta_;
    } else {
        // With 2 jumps, t = 0.25 gives frac 0.5 and a lift of exactly height_, the peak; t = 0.5
        // gives frac 0, the landing between the hops.
        double frac = std::fmod(double(t) * jumps_, 1.0);
        double lift = height_ * 4.0 * frac * (1.0 - frac);
        p = Vec2(start_.x + delta_.x * t, static_cast<float>(start_.y + delta_.y * t + lift));
    }
    target_->setPosition(p);
    previous_ = p;
}

RefPtr<JumpTo> JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    return makeRef<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps)
{
    end_ = position;
    // The zero delta only fills the slot; the real one depends on where the node is at the start.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    // Needs start_, which the base call has just read.
    delta_ = end_ - start_;
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy)
{
    return makeRef<ScaleTo>(duration, sx, sy);
}

bool ScaleTo::init(float duration, float sx, float sy)
{
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (!target_) return;
    target_->setScaleX(lerpExact(startX_, endX_, t));
    target_->setScaleY(lerpExact(startY_, endY_, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float sx, float sy)
{
    return makeRef<ScaleBy>(duration, sx, sy);
}

bool ScaleBy::init(float duration, float sx, float sy)
{
    byX_ = sx;
    byY_ = sy;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // A node at scale 2 with byX_ 1.5 ends at 3. Worked out at every start, so running the action
    // again multiplies the scale again.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees)
{
    return makeRef<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees)
{
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float t)
{
    // Plain interpolation of the number: from 350 to 10 the node turns back through 340 degrees.
    if (target_) target_->setRotation(lerpExact(start_, end_, t));
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees)
{
    return makeRef<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees)
{
    by_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target)
{
    RotateTo::startWithTarget(target);
    end_ = start_ + by_;
}

} // namespace engine
