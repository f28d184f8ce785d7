// Horizontal pages the player swipes through. Each page is a layout of the
// page view's size. A drag moves the pages with the finger; on release the
// view turns to the next or previous page when the drag went further than
// the turn threshold (half a page unless a custom one is set), else it
// springs back. Every settle — a turn, a spring-back or scrollToPage — ends
// with a TURNING event; setCurrentPageIndex jumps without one.
//
// Page-guide dots are not drawn here: the game lays fixed dots over the view.
#pragma once

#include "engine/ui/ScrollView.h"

#include <functional>
#include <vector>

namespace engine {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    // Which way the last drag step went.
    enum class TouchDirection { LEFT, RIGHT, UP, DOWN };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;
    // Called on every drag step that moved the pages sideways.
    using DragCallback = std::function<void(PageView* sender, float deltaX)>;
    static constexpr float kTurnTime = 0.3f;

    static RefPtr<PageView> create();
    bool init() override;
    std::string getDescription() const override { return "PageView"; }

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removeAllPages();
    const std::vector<RefPtr<Widget>>& getPages() const { return pages_; }
    Widget* getPage(int index) const;

    int getCurrentPageIndex() const { return current_; }
    // Jumps, no event.
    void setCurrentPageIndex(int index);
    // Animated over kTurnTime; TURNING when it settles.
    void scrollToPage(int index);
    void scrollToPage(int index, float time);

    // A drag longer than this (in points) turns the page; 0 goes back to half a page.
    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return threshold_; }
    bool isUsingCustomScrollThreshold() const { return threshold_ > 0; }

    void addEventListener(EventCallback cb) { eventCallback_ = std::move(cb); }
    void setDragCallback(DragCallback cb) { dragCallback_ = std::move(cb); }
    TouchDirection getTouchMoveDirection() const { return moveDirection_; }

    // Pages always run sideways.
    void setDirection(Direction) override { direction_ = Direction::HORIZONTAL; }
    void setContentSize(const Size& size) override;

protected:
    // One drag step; false when the pages did not move. The drag hook runs
    // from here, so a subclass that wraps it sees the same steps.
    virtual bool scrollPages(Vec2 delta);
    bool scrollChildren(Vec2 delta) override;
    void onDragEnded() override;
    void handlePress(Touch* touch) override;

private:
    void layoutPages();
    void settleTo(int index, float time);
    float pageWidth() const { return size_.width; }

    std::vector<RefPtr<Widget>> pages_;
    int current_ = 0;
    float threshold_ = 0;
    EventCallback eventCallback_;
    DragCallback dragCallback_;
    TouchDirection moveDirection_ = TouchDirection::LEFT;
};

} // namespace engine
