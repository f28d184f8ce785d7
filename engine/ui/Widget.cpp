/*
 * Turns one touch at a time into a press that ends as a click or a cancel. touchId_ names the held
 * touch and pressing_ says whether it may still click; pressing_ can fall first, when the scroll
 * view takes over the drag. The touch handlers pass the touch to the enclosing scroll view before
 * they report to the widget's own callbacks, then look at pressing_ again because that call may
 * have ended the press. The listener is made in init, registered while the widget is on stage with
 * touch enabled, and removed on exit.
 */
#include "engine/ui/Widget.h"

#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

namespace engine {

RefPtr<Widget> Widget::create()
{
    return makeRef<Widget>();
}

bool Widget::init()
{
    if (!Node::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    listener_ = EventListenerTouchOneByOne::create();
    if (!listener_) return false;
    // Applies a choice made through setSwallowTouches before the listener existed.
    listener_->setSwallowTouches(swallow_);
    // These call the virtual handlers, so a subclass such as ScrollView receives the events in its
    // own overrides.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return true;
}

void Widget::registerListener()
{
    // Both onEnter and setTouchEnabled come here; the check keeps the listener from being added
    // twice.
    if (!listener_ || listener_->isRegistered()) return;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::unregisterListener()
{
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
}

void Widget::onEnter()
{
    Node::onEnter();
    if (touchEnabled_) registerListener();
}

void Widget::onExit()
{
    unregisterListener();
    if (touchId_ >= 0) {
        // The listener is gone, so the rest of this touch never arrives:
        // the press and the scroll view that shares the touch end here.
        RefPtr<Touch> lost(new Touch(touchId_, Vec2()));
        touchId_ = -1;
        propagateTouch(TouchEventType::CANCELED, lost);
        // The scroll view may have cancelled the press just above; then CANCELED has already been
        // sent.
        if (pressing_) cancelPress();
    }
    Node::onExit();
}

void Widget::setEnabled(bool on)
{
    // A press in progress keeps its touch; onTouchEnded looks at enabled_ again and reports
    // CANCELED.
    enabled_ = on;
    if (!on && highlighted_) setHighlighted(false);
}

void Widget::setBright(bool on)
{
    if (bright_ == on) return;
    bright_ = on;
    onPressStateChanged();
}

void Widget::setHighlighted(bool on)
{
    if (highlighted_ == on) return;
    highlighted_ = on;
    onPressStateChanged();
}

void Widget::setTouchEnabled(bool on)
{
    touchEnabled_ = on;
    // Off stage nothing is registered; onEnter does it later from touchEnabled_.
    if (on && running_) registerListener();
    if (!on) unregisterListener();
}

void Widget::setSwallowTouches(bool on)
{
    swallow_ = on;
    if (listener_) listener_->setSwallowTouches(on);
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, size_.width, size_.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const
{
    for (Node* n = parent_; n; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        if (!layout) continue;
        // A scroll view counts even with clipping switched off; other layouts count only while
        // they clip.
        if (!dynamic_cast<ScrollView*>(layout) && !layout->isClippingEnabled()) continue;
        if (!layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

ScrollView* Widget::enclosingScrollView() const
{
    // Starts at the parent, so a scroll view nested in another finds the outer one, not itself.
    for (Node* n = parent_; n; n = n->getParent())
        if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
    return nullptr;
}

void Widget::sendTouchEvent(TouchEventType type)
{
    // A callback may drop the last reference to the widget. The callbacks are also copied before
    // the call, so one may replace itself while it runs.
    RefPtr<Widget> keep(this);
    if (type == TouchEventType::ENDED) onClick();
    if (auto cb = touchCallback_) cb(this, type);
    if (type == TouchEventType::ENDED)
        if (auto cb = clickCallback_) cb(this);
}

void Widget::propagateTouch(TouchEventType phase, Touch* touch)
{
    if (!propagate_) return;
    if (RefPtr<ScrollView> sv = enclosingScrollView()) sv->interceptTouchEvent(phase, this, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // A second finger is refused while the first is held.
    if (touchId_ >= 0 || !touchEnabled_ || !enabled_ || !isVisibleInTree()) return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    RefPtr<Widget> keep(this);
    // Both fields are set before the scroll view hears BEGAN, since its cancelPress does nothing
    // unless pressing_ is true.
    touchId_ = touch->getID();
    pressing_ = true;
    propagateTouch(TouchEventType::BEGAN, touch);
    if (!pressing_) return true; // the scroll view cancelled it at once
    setHighlighted(true);
    sendTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    if (touch->getID() != touchId_) return;
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::MOVED, touch);
    if (!pressing_) return;
    setHighlighted(hitTest(touch->getLocation()));
    sendTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    if (touch->getID() != touchId_) return;
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::ENDED, touch);
    // Released even when the press was cancelled earlier; otherwise onTouchBegan would refuse
    // every later touch.
    touchId_ = -1;
    if (!pressing_) return;
    pressing_ = false;
    setHighlighted(false);
    const Vec2 p = touch->getLocation();
    // Checked afresh: a widget disabled or hidden during the press gives CANCELED even with the
    // finger still on it.
    const bool onIt = enabled_ && isVisibleInTree() && hitTest(p);
    sendTouchEvent(onIt ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    if (touch->getID() != touchId_) return;
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::CANCELED, touch);
    touchId_ = -1;
    if (pressing_) cancelPress();
}

void Widget::cancelPress()
{
    if (!pressing_) return;
    RefPtr<Widget> keep(this);
    // Lowered before the callbacks, so a nested cancelPress returns at once and one press gives
    // one CANCELED.
    pressing_ = false;
    setHighlighted(false);
    sendTouchEvent(TouchEventType::CANCELED);
}

} // namespace engine
