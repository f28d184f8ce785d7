// A scrolling area: a view rectangle (the content size) over an inner
// container that holds what is added to the scroll view. Vertical,
// horizontal or both; with or without bounce at the edges; clipped to the
// view by default; an optional scroll bar that can hide itself when idle.
//
// Dragging moves the inner container with the finger and, when released,
// lets it glide to a stop (or spring back inside the edges). A drag of more
// than kChildCancelDistance design points along the scrolling axis cancels
// the press of the widget under the finger: that widget gets CANCELED and
// the scroll view keeps the touch. Touches outside the view never reach the
// children.
//
// Positions: the inner container's origin in the view. At the top, its top
// edge meets the view's top; an inner container is never smaller than the
// view. Vertical percentages run from 0 at the top to 100 at the bottom,
// horizontal ones from 0 at the left to 100 at the right.
#pragma once

#include "engine/ui/Layout.h"

#include <functional>

namespace engine {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    static constexpr float kChildCancelDistance = 12;
    static constexpr float kBounceBackTime = 0.3f;

    static RefPtr<ScrollView> create();
    bool init() override;
    std::string getDescription() const override { return "ScrollView"; }

    virtual void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const { return inner_.get(); }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& pos);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }

    void setScrollBarEnabled(bool on);
    bool isScrollBarEnabled() const { return barEnabled_; }
    void setScrollBarAutoHideEnabled(bool on);
    bool isScrollBarAutoHideEnabled() const { return barAutoHide_; }
    // Whether the bar is on screen now.
    bool isScrollBarShown() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Animated; attenuated slows down towards the end.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void stopAutoScroll();

    bool isDragging() const { return dragging_; }
    bool isAutoScrolling() const { return autoScrolling_; }

    // --- children go into the inner container
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const;
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const;

    void setContentSize(const Size& size) override;
    void onExit() override;

    // A widget inside hands over the touches it took.
    virtual void interceptTouchEvent(TouchEventType phase, Widget* sender, Touch* touch);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    // Moves the content by a finger step; false when nothing moved.
    virtual bool scrollChildren(Vec2 delta);
    // The finger let go after a drag, or after a press that stopped the
    // content while it moved.
    virtual void onDragEnded();
    virtual void handlePress(Touch* touch);
    // How far the finger has gone along the scrolling axes.
    virtual float dragDistance(Vec2 fromStart) const;

    // Lowest and highest inner-container positions.
    Vec2 minPosition() const;
    Vec2 maxPosition() const;
    Vec2 clampPosition(Vec2 p) const;
    // Animates the inner container to `target`, then calls `done`.
    void startAutoScroll(Vec2 target, float time, bool attenuated, std::function<void()> done = {});
    void moveInner(Vec2 pos);

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::VERTICAL;

private:
    void handleMove(Touch* touch);
    void handleRelease();
    void stepAuto(float dt);
    void stepInertia(float dt);
    void updateBar();
    void showBar();

    struct Sample {
        Vec2 delta;
        double time;
    };

    bool caughtMoving_ = false; // the press stopped a scroll, bounce or turn
    bool bounce_ = true;
    bool inertia_ = true;
    bool barEnabled_ = true;
    bool barAutoHide_ = true;
    RefPtr<Node> bar_;

    int trackId_ = -1;
    Vec2 start_;
    bool dragging_ = false;
    RefPtr<Widget> pressedChild_;
    std::vector<Sample> samples_;

    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = false;
    std::function<void()> autoDone_;

    Vec2 velocity_;
};

} // namespace engine
