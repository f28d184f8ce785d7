/*
 * Keeps the scene graph: a parent holds references to its children, while a child has only a raw
 * pointer back, which is cleared when the link is cut. Life-cycle calls run down the tree over
 * copies of the child lists, since the hooks may change them. Local matrices are cached, and world
 * matrices are built on demand, upwards for conversions and downwards in visit(). Actions and
 * schedules are kept by the Director's managers under the node's address, and running_ decides
 * whether new ones start paused.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

namespace {
// Ties at the same z are drawn in the order the children arrived.
uint64_t g_arrival = 0;

Scheduler& scheduler()
{
    return *Director::getInstance()->getScheduler();
}

ActionManager& actions()
{
    return *Director::getInstance()->getActionManager();
}
} // namespace

RefPtr<Node> Node::create()
{
    return makeRef<Node>();
}

Node::Node() = default;

// Children may outlive this node through other references, so their parent pointers are cleared
// first. The managers are then told to forget this address before the memory goes.
Node::~Node()
{
    for (auto& c : children_)
        c->parent_ = nullptr;
    Director* d = Director::getInstance();
    d->getActionManager()->forgetTarget(this);
    d->getScheduler()->forgetTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
}

bool Node::init()
{
    return true;
}

// ------------------------------------------------------------------ hierarchy

void Node::addChild(Node* child)
{
    if (child) addChild(child, child->localZ_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child) addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (!child) return;
    if (child->parent_) {
        Log::warn("scene", "addChild: the node already has a parent");
        return;
    }
    // Climbs from this node to the root. Meeting the child on the way, or at the first step when a
    // node is added to itself, means the link would close a loop, and then walks up the parents
    // would not end.
    for (Node* p = this; p; p = p->parent_) {
        if (p == child) {
            Log::warn("scene", "addChild: a node cannot be its own descendant");
            return;
        }
    }
    // The parent has to be set before the hooks below run, because displayed colour and opacity
    // are read through it.
    child->parent_ = this;
    child->tag_ = tag;
    child->localZ_ = localZOrder;
    // One counter serves all nodes and only grows, so a new child sorts after siblings of equal z:
    // of two children at z 0 with arrivals 7 and 9, the second is drawn later.
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    child->markTransformDirty();
    child->propagateDisplayedColor();
    if (running_ && child->parent_ == this && !child->running_) {
        child->onEnter();
        // The walk that reports the end of the enter transition is already over here, so a late
        // child is told directly.
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const
{
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || child->parent_ != this) return;
    // The list may hold the last reference, so this one keeps the child alive through the hooks
    // and the erase.
    RefPtr<Node> keep(child);
    // The exit hooks and the cleanup run while the child is still linked, so they can still reach
    // the parent.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may already have taken it out.
    auto it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
        // Without a parent the displayed values fall back to the child's own, so subclasses that
        // cache them have to hear of it.
        child->propagateDisplayedColor();
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    std::vector<RefPtr<Node>> old;
    // Empties the list before the hooks run. Children that a hook adds go into the new list and
    // stay, and the loop is not disturbed by changes to children_.
    old.swap(children_);
    for (auto& c : old) {
        if (c->running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_) parent_->removeChild(this, cleanup);
}

// Takes a new arrival number even when z stays the same, so the child moves behind its equals in
// the drawing order and is painted over them. The sort itself waits for sortAllChildren().
void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZOrder;
    child->arrival_ = ++g_arrival;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z)
{
    // An unchanged z keeps the place among siblings of equal z, unlike a direct call to
    // reorderChild().
    if (z == localZ_) return;
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZ_ = z;
}

void Node::sortAllChildren()
{
    // Adding and reordering only set the flag, so many changes between two visits cost one sort.
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// ------------------------------------------------------------------ geometry

void Node::markTransformDirty()
{
    // Only the local matrix is dropped. The children's matrices are relative to this node, and
    // world matrices are not cached, so neither goes stale.
    transformDirty_ = true;
    onTransformChanged();
}

void Node::setPosition(const Vec2& p)
{
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& a)
{
    anchor_ = a;
    markTransformDirty();
}

void Node::setContentSize(const Size& s)
{
    size_ = s;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setScale(float s)
{
    scaleX_ = scaleY_ = s;
    markTransformDirty();
}

// Goes through the two virtual setters, so overrides of them see the change; the one-value
// overload writes the fields directly.
void Node::setScale(float sx, float sy)
{
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx)
{
    scaleX_ = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy)
{
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degreesClockwise)
{
    rotation_ = degreesClockwise;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const
{
    if (transformDirty_) {
        const Vec2 ap = getAnchorPointInPoints();
        const Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
        // Read from right to left: the anchor moves to the origin, then scale, rotation and
        // placement follow. With size 100x50, anchor (0.5, 0.5), position (200, 100), scale 2 and
        // no rotation, corner (0, 0) goes to (-50, -25), (-100, -50) and then (100, 50). Ignoring
        // the anchor makes pos (250, 125), so the corner lands at (150, 75).
        transform_ = AffineTransform::translation(pos.x, pos.y) * AffineTransform::rotation(rotation_) *
                     AffineTransform::scaling(scaleX_, scaleY_) * AffineTransform::translation(-ap.x, -ap.y);
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the nearest parent first and the
    // root last.
    for (Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const
{
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const
{
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const
{
    // With the anchor at (50, 25) in points, a world point that falls on local (60, 30) gives (10,
    // 5).
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const
{
    // Uses the content size alone, so children that reach beyond it are not counted.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

// ------------------------------------------------------------------ colour

void Node::setOpacity(uint8_t o)
{
    opacity_ = o;
    propagateDisplayedColor();
}

uint8_t Node::getDisplayedOpacity() const
{
    // The parent's flag decides, not this node's own. The product is an int and the division
    // rounds down: 128 under a displayed 128 gives 16384 / 255 = 64, while a parent at 255 leaves
    // the value as it is.
    if (parent_ && parent_->cascadeOpacity_)
        return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
    return opacity_;
}

void Node::setColor(const Color3B& c)
{
    color_ = c;
    propagateDisplayedColor();
}

Color3B Node::getDisplayedColor() const
{
    if (!parent_ || !parent_->cascadeColor_) return color_;
    Color3B p = parent_->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                   static_cast<uint8_t>(color_.b * p.b / 255));
}

// Displayed values are worked out on reading, so this stores nothing and only runs the hook for
// subclasses that keep a copy. Either flag is enough to go on to the children, so a hook may run
// although its value is the same.
void Node::propagateDisplayedColor()
{
    onDisplayedColorChanged();
    if (cascadeOpacity_ || cascadeColor_)
        for (auto& c : children_)
            c->propagateDisplayedColor();
}

// ------------------------------------------------------------------ life cycle

void Node::onEnter()
{
    transitionFinished_ = false;
    // Set before the children enter: a child added by one of their hooks is then entered by
    // addChild(), and the test on running_ below keeps a child from entering twice.
    running_ = true;
    resume();
    // The copy keeps the children alive and the loop valid while hooks change children_; the
    // parent test skips those removed meanwhile.
    auto children = children_;
    for (auto& c : children)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish()
{
    transitionFinished_ = true;
    auto children = children_;
    for (auto& c : children)
        if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    transitionFinished_ = false;
    auto children = children_;
    for (auto& c : children)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit()
{
    // Pausing leaves actions and timers in place, so a node that enters again goes on with them;
    // cleanup() is what drops them.
    pause();
    running_ = false;
    transitionFinished_ = false;
    auto children = children_;
    for (auto& c : children)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    auto children = children_;
    for (auto& c : children)
        c->cleanup();
}

// ------------------------------------------------------------------ actions

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions()
{
    actions().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    // The check against this node keeps the call from stopping an action that runs on another one.
    if (action && actions().isRunning(action, this)) actions().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    actions().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return actions().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return actions().getNumberOfRunningActionsInTarget(this);
}

// ------------------------------------------------------------------ schedules

void Node::schedule(const ScheduleCallback& cb, const std::string& key)
{
    // With an interval of 0 the timer fires once a frame and gets the frame's dt.
    scheduler().schedule(cb, this, 0, REPEAT_FOREVER, 0, !running_, key);
}

void Node::schedule(const ScheduleCallback& cb, float interval, const std::string& key)
{
    scheduler().schedule(cb, this, interval, REPEAT_FOREVER, 0, !running_, key);
}

void Node::schedule(const ScheduleCallback& cb, float interval, unsigned repeat, float delay,
                    const std::string& key)
{
    // The repeat count leaves out the first call, so 3 gives four calls. A positive delay takes
    // the place of the first interval.
    scheduler().schedule(cb, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const ScheduleCallback& cb, float delay, const std::string& key)
{
    // A repeat of 0 still gives one call. Without a delay it comes at the next update in which the
    // node is not paused.
    scheduler().schedule(cb, this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key)
{
    scheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks()
{
    scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const
{
    return scheduler().isScheduled(key, this);
}

void Node::scheduleUpdate()
{
    scheduler().scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate()
{
    scheduler().unscheduleUpdate(this);
}

void Node::pause()
{
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resume()
{
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// ------------------------------------------------------------------ drawing

void Node::visit(DrawList& list, const AffineTransform& parentToWorld)
{
    // Skips the children as well, so hiding a node hides its whole subtree.
    if (!visible_) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    // Has to come before the loops: the first one stops at the first child whose z is not negative
    // and relies on the order.
    sortAllChildren();
    size_t i = 0;
    const size_t n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i)
        children_[i]->visit(list, world);
    draw(list, world);
    for (; i < n; ++i)
        children_[i]->visit(list, world);
}

} // namespace engine
