// The base of the touchable controls: a node with its own one-by-one touch
// listener (scene-graph priority, swallowing unless told otherwise) and a
// press state machine that reports BEGAN, MOVED, ENDED and CANCELED.
//
// A touch is taken only when it lands inside the content rectangle (tested
// through every parent transform), the widget and all its ancestors are
// visible, the widget is enabled and touch-enabled, and the point lies inside
// every enclosing scroll view or clipping layout. ENDED needs the release on
// the widget; a release elsewhere, a cancelled touch, or a scroll view taking
// over the drag gives CANCELED. While pressed, the widget is highlighted only
// while the finger is over it.
//
// Touches a widget takes are also handed to the nearest enclosing scroll view
// (interceptTouchEvent), which is how a drag that starts on a button inside a
// list still scrolls the list.
//
// Enabled decides whether touches are taken; bright only decides the look
// (subclasses show their disabled picture when not bright). Widgets cascade
// colour and opacity to their children.
#pragma once

#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class ScrollView;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // Where a button's pictures come from: picture files or atlas frame names.
    enum class TextureResType { LOCAL = 0, PLIST = 1 };

    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static RefPtr<Widget> create();
    bool init() override;

    std::string getDescription() const override { return "Widget"; }

    void addTouchEventListener(TouchEventCallback cb) { touchCallback_ = std::move(cb); }
    // Called after ENDED.
    void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    virtual void setBright(bool on);
    bool isBright() const { return bright_; }
    virtual void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallow_; }
    // Whether taken touches are also handed to the enclosing scroll view.
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }

    EventListenerTouchOneByOne* getTouchListener() const { return listener_.get(); }

    // Whether a design-space point falls on the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every enclosing scroll view and clipping layout contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // The widget and all its ancestors are visible.
    bool isVisibleInTree() const;

    // A press in progress ends without a click: un-highlighted, CANCELED.
    // The touch stays with the widget (its moves still reach the scroll view).
    void cancelPress();
    bool isPressing() const { return pressing_; }

    void onEnter() override;
    void onExit() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    // Subclasses update their look on these.
    virtual void onPressStateChanged() {}
    // A press ended on the widget (before the listeners hear ENDED).
    virtual void onClick() {}
    // The nearest ancestor scroll view, if any.
    ScrollView* enclosingScrollView() const;
    void sendTouchEvent(TouchEventType type);
    void propagateTouch(TouchEventType phase, Touch* touch);

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchEnabled_ = false;

private:
    void registerListener();
    void unregisterListener();

    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchEventCallback touchCallback_;
    ClickCallback clickCallback_;
    bool swallow_ = true;
    bool propagate_ = true;
    int touchId_ = -1;      // the touch this widget holds, -1 when none
    bool pressing_ = false; // the held touch may still end in a click
};

} // namespace engine
