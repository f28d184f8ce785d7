/*
 * Gives the instant actions their effects: each does its work in update, which the base step or an
 * enclosing composite action calls with 1. The time value itself is ignored.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn)
{
    return makeRef<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn)
{
    fn_ = std::move(fn);
    return true;
}

void CallFunc::update(float t)
{
    // A copy, so the call may drop the last reference to this action.
    if (auto fn = fn_) fn();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn)
{
    return makeRef<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn)
{
    fn_ = std::move(fn);
    return true;
}

void CallFuncN::update(float t)
{
    // Copied for the same reason as in CallFunc: the call may release this action and fn_ with it.
    if (auto fn = fn_) fn(target_);
}

RefPtr<Show> Show::create()
{
    return makeRef<Show>();
}

void Show::update(float t)
{
    // The target is null once the action has been stopped.
    if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create()
{
    return makeRef<Hide>();
}

void Hide::update(float t)
{
    if (target_) target_->setVisible(false);
}

RefPtr<Place> Place::create(const Vec2& position)
{
    return makeRef<Place>(position);
}

bool Place::init(const Vec2& position)
{
    position_ = position;
    return true;
}

void Place::update(float t)
{
    if (target_) target_->setPosition(position_);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup)
{
    return makeRef<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup)
{
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float t)
{
    // Comes last, as removing the node with cleanup can stop this very action and clear target_.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

} // namespace engine
