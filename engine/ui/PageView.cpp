/*
 * Lays pages of equal size side by side in the scroll view's inner container, whose x is -current_
 * * page width at rest. Adding, removing or resizing ends in layoutPages(), which places the pages
 * and puts the container back on the current one. A drag moves the container through
 * scrollPages(); onDragEnded() then picks a page and settleTo() animates there, updating current_
 * and telling the listener on arrival.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<PageView> PageView::create()
{
    return makeRef<PageView>();
}

bool PageView::init()
{
    if (!ScrollView::init()) return false;
    direction_ = Direction::HORIZONTAL;
    setBounceEnabled(true);
    setInertiaScrollEnabled(false);
    setScrollBarEnabled(false);
    return true;
}

void PageView::addPage(Widget* page)
{
    insertPage(page, static_cast<int>(pages_.size()));
}

void PageView::insertPage(Widget* page, int index)
{
    // A page that already has a parent is refused, which also keeps it from being listed twice.
    if (!page || page->getParent()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    pages_.insert(pages_.begin() + index, page);
    addChild(page);
    layoutPages();
}

void PageView::removePage(Widget* page)
{
    auto it = std::find(pages_.begin(), pages_.end(), RefPtr<Widget>(page));
    if (it == pages_.end()) return;
    // The list may hold the last reference, and removeChild() still needs the page after the
    // erase.
    RefPtr<Widget> keep = *it;
    pages_.erase(it);
    removeChild(page);
    // Removing the last of 3 pages while on it moves current_ from 2 to 1; with no pages left it
    // is 0.
    current_ = std::clamp(current_, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
    layoutPages();
}

void PageView::removeAllPages()
{
    // A turn still under way would otherwise finish later and set current_ to a page that is gone.
    stopAutoScroll();
    for (auto& p : pages_)
        removeChild(p);
    pages_.clear();
    current_ = 0;
    layoutPages();
}

Widget* PageView::getPage(int index) const
{
    if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
    return pages_[index].get();
}

void PageView::setContentSize(const Size& size)
{
    ScrollView::setContentSize(size);
    layoutPages();
}

void PageView::layoutPages()
{
    if (!inner_) return;
    const float w = pageWidth();
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setAnchorPoint(Vec2());
        pages_[i]->setContentSize(size_);
        pages_[i]->setPosition(w * static_cast<float>(i), 0);
    }
    setInnerContainerSize(Size(w * static_cast<float>(std::max<size_t>(1, pages_.size())), size_.height));
    // Resizing may clamp the position, so this move comes last. With 3 pages of 400 and current_
    // 1, the container is 1200 wide at x -400.
    moveInner(Vec2(-w * static_cast<float>(current_), 0));
}

void PageView::setCurrentPageIndex(int index)
{
    if (pages_.empty()) return;
    stopAutoScroll();
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    moveInner(Vec2(-pageWidth() * static_cast<float>(current_), 0));
}

void PageView::scrollToPage(int index)
{
    scrollToPage(index, kTurnTime);
}

void PageView::scrollToPage(int index, float time)
{
    if (pages_.empty()) return;
    settleTo(std::clamp(index, 0, static_cast<int>(pages_.size()) - 1), time);
}

void PageView::settleTo(int index, float time)
{
    startAutoScroll(Vec2(-pageWidth() * static_cast<float>(index), 0), time, true, [this, index] {
        current_ = index;
        RefPtr<PageView> keep(this);
        // The listener is copied and the view held, so the callback may replace the listener or
        // let go of the view.
        if (auto cb = eventCallback_) cb(this, EventType::TURNING);
    });
}

void PageView::setCustomScrollThreshold(float threshold)
{
    threshold_ = std::max(0.0f, threshold);
}

void PageView::handlePress(Touch* touch)
{
    // A finger that catches the pages mid-turn takes them from the nearest page.
    if (isAutoScrolling() && pageWidth() > 0 && !pages_.empty()) {
        // At x -590 with pages 400 wide, 1.475 rounds to page 1. This must precede the base call,
        // which ends the auto scroll.
        const int nearest = static_cast<int>(std::lround(-getInnerContainerPosition().x / pageWidth()));
        current_ = std::clamp(nearest, 0, static_cast<int>(pages_.size()) - 1);
    }
    ScrollView::handlePress(touch);
}

bool PageView::scrollChildren(Vec2 delta)
{
    return scrollPages(delta);
}

bool PageView::scrollPages(Vec2 delta)
{
    if (std::fabs(delta.x) >= std::fabs(delta.y))
        moveDirection_ = delta.x < 0 ? TouchDirection::LEFT : TouchDirection::RIGHT;
    else
        moveDirection_ = delta.y < 0 ? TouchDirection::DOWN : TouchDirection::UP;
    if (!ScrollView::scrollChildren(Vec2(delta.x, 0))) return false;
    const bool sideways = moveDirection_ == TouchDirection::LEFT || moveDirection_ == TouchDirection::RIGHT;
    if (sideways && dragCallback_) {
        RefPtr<PageView> keep(this);
        dragCallback_(this, delta.x);
    }
    return true;
}

void PageView::onDragEnded()
{
    if (pages_.empty()) return;
    // On page 1 of width 400, x -620 gives an offset of -220, past -200, so page 2 is next; x -550
    // gives -150 and springs back.
    const float offset = getInnerContainerPosition().x + pageWidth() * static_cast<float>(current_);
    const float threshold = threshold_ > 0 ? threshold_ : pageWidth() / 2;
    int target = current_;
    if (offset < -threshold)
        target = current_ + 1;
    else if (offset > threshold)
        target = current_ - 1;
    settleTo(std::clamp(target, 0, static_cast<int>(pages_.size()) - 1), kTurnTime);
}

} // namespace engine
