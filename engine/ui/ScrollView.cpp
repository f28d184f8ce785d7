/*
 * Shows a window onto an inner container and moves it by finger, by animation or by leftover
 * speed. Child calls are passed on to the container, while the container and the bar hang directly
 * on this node. Touches arrive through interceptTouchEvent() for a pressed child or through the
 * onTouch methods for the view itself; both feed handlePress(), handleMove() and handleRelease(),
 * with trackId_ naming the one finger followed. A release leads to onDragEnded(), which springs
 * back or starts inertia. moveInner() places the container and refreshes the bar, and
 * stopAutoScroll() ends both kinds of motion.
 */
#include "engine/ui/ScrollView.h"

#include "engine/base/Clock.h"
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr const char* kAutoKey = "ui.scroll.auto";
constexpr const char* kInertiaKey = "ui.scroll.inertia";
constexpr const char* kBarHideKey = "ui.scroll.bar";
constexpr float kBarWidth = 6;
constexpr float kBarMargin = 4;
constexpr float kBarMinLength = 24;
constexpr float kBarIdleTime = 0.6f;
constexpr double kVelocityWindow = 0.1; // seconds of finger movement that give the release speed
constexpr float kInertiaDecay = 4.0f;   // per second, exponential
constexpr float kInertiaStopSpeed = 20; // points per second
constexpr float kMaxOverscroll = 0.4f;  // of the view size, while bouncing
// Far above the container's z of 0, so the bar lies over the content.
constexpr int kBarZ = 0x7fff0000;

// The thin bar at the right (vertical) or bottom (horizontal) edge.
class ScrollBarNode : public Node {
public:
    bool init() override { return Node::init(); }
    std::string getDescription() const override { return "ScrollBar"; }
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override
    {
        const Color3B c = getDisplayedColor();
        list.addRect(nodeToWorld, Rect(0, 0, size_.width, size_.height),
                     Color4B(c, static_cast<uint8_t>(150 * getDisplayedOpacity() / 255)));
    }
};

bool movesX(ScrollView::Direction d)
{
    return d == ScrollView::Direction::HORIZONTAL || d == ScrollView::Direction::BOTH;
}

bool movesY(ScrollView::Direction d)
{
    return d == ScrollView::Direction::VERTICAL || d == ScrollView::Direction::BOTH;
}

// Fast at first, then slowing: halfway through the time, 1 - 0.125 = 0.875 of the way is done.
float easeOutCubic(float t)
{
    const float u = 1 - t;
    return 1 - u * u * u;
}

} // namespace

RefPtr<ScrollView> ScrollView::create()
{
    return makeRef<ScrollView>();
}

bool ScrollView::init()
{
    if (!Layout::init()) return false;
    touchEnabled_ = true;
    clipping_ = true;
    inner_ = Layout::create();
    if (!inner_) return false;
    // Node::addChild is named outright because this class's own addChild() would add the container
    // to itself.
    Node::addChild(inner_, 0, INVALID_TAG);
    bar_ = makeRef<ScrollBarNode>();
    if (!bar_) return false;
    bar_->setColor(Color3B(150, 150, 150));
    bar_->setVisible(false);
    Node::addChild(bar_, kBarZ, INVALID_TAG);
    return true;
}

// ------------------------------------------------------------------ children

void ScrollView::addChild(Node* child)
{
    if (child) addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    if (child) addChild(child, localZOrder, child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    if (inner_) inner_->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    // The container and the bar are children of the view itself, so whatever isn't in the
    // container is left to the base class.
    if (child && inner_ && child->getParent() == inner_.get())
        inner_->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    // Only the container is emptied; the container and the bar stay, as the rest of the class
    // relies on them.
    if (inner_) inner_->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const
{
    return inner_ ? inner_->getChildByTag(tag) : nullptr;
}

const std::vector<RefPtr<Node>>& ScrollView::getChildren() const
{
    return inner_->getChildren();
}

size_t ScrollView::getChildrenCount() const
{
    return inner_ ? inner_->getChildrenCount() : 0;
}

// ------------------------------------------------------------------ geometry

void ScrollView::setContentSize(const Size& size)
{
    Layout::setContentSize(size);
    if (!inner_) return;
    // Passing the container its own size fits it again, since it may not be smaller than the view.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    if (!inner_) return;
    const Size old = inner_->getContentSize();
    const Size fitted(std::max(size.width, size_.width), std::max(size.height, size_.height));
    // Keep what is at the top of the view where it is.
    const float fromTop = inner_->getPositionY() + old.height - size_.height;
    inner_->setContentSize(fitted);
    // y grows upward, so a taller container has to move down. In a view 300 high, a container of
    // 500 at y -200 shows its top; grown to 800 it goes to 300 - 800 + 0 = -500 and still does.
    // The clamp matters when it shrinks.
    moveInner(clampPosition(Vec2(inner_->getPositionX(), size_.height - fitted.height + fromTop)));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& pos)
{
    moveInner(pos);
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return inner_->getPosition();
}

// The lowest position shows the top and the right end of the content. A view 300 high with a
// container of 800 gives y from -500, the top, to 0, the bottom.
Vec2 ScrollView::minPosition() const
{
    const Size in = inner_->getContentSize();
    return {std::min(0.0f, size_.width - in.width), std::min(0.0f, size_.height - in.height)};
}

Vec2 ScrollView::maxPosition() const
{
    // A short inner container stays against the top.
    const Size in = inner_->getContentSize();
    return {0.0f, std::max(0.0f, size_.height - in.height)};
}

Vec2 ScrollView::clampPosition(Vec2 p) const
{
    // std::clamp needs lo <= hi, which holds because lo is at most 0 and hi at least 0.
    const Vec2 lo = minPosition(), hi = maxPosition();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::moveInner(Vec2 pos)
{
    if (!inner_) return;
    inner_->setPosition(pos);
    updateBar();
}

// ------------------------------------------------------------------ jumps and animated scrolls

void ScrollView::jumpToPercentVertical(float percent)
{
    stopAutoScroll();
    const Vec2 lo = minPosition(), hi = maxPosition();
    // 0 percent is the top, which is lo.y: with lo.y -500 and hi.y 0, 25 percent gives -375.
    const float y = lo.y + (hi.y - lo.y) * std::clamp(percent, 0.0f, 100.0f) / 100;
    moveInner(Vec2(inner_->getPositionX(), y));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    stopAutoScroll();
    const Vec2 lo = minPosition(), hi = maxPosition();
    // The ends are swapped against the vertical case, because the left edge is hi.x: with lo.x
    // -500, 25 percent gives -125.
    const float x = hi.x + (lo.x - hi.x) * std::clamp(percent, 0.0f, 100.0f) / 100;
    moveInner(Vec2(x, inner_->getPositionY()));
}

void ScrollView::jumpToTop()
{
    jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom()
{
    jumpToPercentVertical(100);
}
void ScrollView::jumpToLeft()
{
    jumpToPercentHorizontal(0);
}
void ScrollView::jumpToRight()
{
    jumpToPercentHorizontal(100);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    const Vec2 lo = minPosition(), hi = maxPosition();
    const float y = lo.y + (hi.y - lo.y) * std::clamp(percent, 0.0f, 100.0f) / 100;
    startAutoScroll(Vec2(inner_->getPositionX(), y), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    const Vec2 lo = minPosition(), hi = maxPosition();
    const float x = hi.x + (lo.x - hi.x) * std::clamp(percent, 0.0f, 100.0f) / 100;
    startAutoScroll(Vec2(x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated)
{
    scrollToPercentVertical(0, time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated)
{
    scrollToPercentVertical(100, time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated)
{
    scrollToPercentHorizontal(0, time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated)
{
    scrollToPercentHorizontal(100, time, attenuated);
}

void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated, std::function<void()> done)
{
    // This clears the fields set below, so it has to come first. The callback of a scroll that
    // gets replaced is dropped, not called.
    stopAutoScroll();
    // Without a positive time the move is immediate and done runs before this returns; stepAuto()
    // can then divide by autoTime_.
    if (time <= 0) {
        moveInner(target);
        if (done) done();
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPosition();
    autoTo_ = target;
    autoTime_ = time;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
    autoDone_ = std::move(done);
    // autoScrolling_ has to be set by now, or updateBar() would take the view for idle and hide
    // the bar.
    showBar();
    schedule([this](float dt) { stepAuto(dt); }, kAutoKey);
}

void ScrollView::stopAutoScroll()
{
    autoScrolling_ = false;
    autoDone_ = nullptr;
    velocity_ = Vec2();
    unschedule(kAutoKey);
    unschedule(kInertiaKey);
}

void ScrollView::stepAuto(float dt)
{
    autoElapsed_ += dt;
    const float t = std::min(1.0f, autoElapsed_ / autoTime_);
    const float k = autoAttenuated_ ? easeOutCubic(t) : t;
    // The last step uses the target itself, so rounding can't leave the content slightly off.
    moveInner(t < 1 ? autoFrom_ + (autoTo_ - autoFrom_) * k : autoTo_);
    showBar();
    if (t < 1) return;
    RefPtr<ScrollView> keep(this);
    // Taken out before stopAutoScroll() clears it, and called last, so the callback may start a
    // new scroll; keep covers a callback that releases the view.
    auto done = std::move(autoDone_);
    stopAutoScroll();
    if (done) done();
}

void ScrollView::stepInertia(float dt)
{
    Vec2 pos = inner_->getPosition() + velocity_ * dt;
    // Exponential decay slows the content at the same rate whatever the frame time. At 1000 points
    // per second, a step of 0.1 s moves 100 points and leaves about 670.
    velocity_ = velocity_ * std::exp(-kInertiaDecay * dt);
    const Vec2 clamped = clampPosition(pos);
    const bool outside = !(clamped == pos);
    // Without bounce the content stops dead at the edge; with it, this step may overshoot and the
    // scroll below brings it back.
    if (outside && !bounce_) pos = clamped;
    moveInner(pos);
    showBar();
    if (outside) {
        unschedule(kInertiaKey);
        velocity_ = Vec2();
        if (bounce_) startAutoScroll(clamped, kBounceBackTime, true);
        return;
    }
    // The decay alone never reaches zero, so a slow remainder is cut off here.
    if (velocity_.length() < kInertiaStopSpeed) {
        velocity_ = Vec2();
        unschedule(kInertiaKey);
    }
}

// ------------------------------------------------------------------ touches

void ScrollView::onExit()
{
    Layout::onExit();
    // A trackId_ left set after leaving the scene mid-touch would make onTouchBegan() turn down
    // later touches.
    trackId_ = -1;
    dragging_ = false;
    caughtMoving_ = false;
    pressedChild_ = nullptr;
    samples_.clear();
}

// Counts only movement along the scrolling axis, so sideways slip in a vertical view doesn't start
// a drag.
float ScrollView::dragDistance(Vec2 d) const
{
    switch (direction_) {
    case Direction::VERTICAL: return std::fabs(d.y);
    case Direction::HORIZONTAL: return std::fabs(d.x);
    case Direction::BOTH: return d.length();
    case Direction::NONE: break;
    }
    return 0;
}

void ScrollView::handlePress(Touch* touch)
{
    // A finger that stops the content mid-move must let it settle again on
    // release, drag or not: a page view left between two pages never reports.
    caughtMoving_ = autoScrolling_ || !(velocity_ == Vec2());
    // caughtMoving_ had to be read first, since this clears both values it is made from.
    stopAutoScroll();
    trackId_ = touch->getID();
    start_ = touch->getLocation();
    dragging_ = false;
    samples_.clear();
}

void ScrollView::handleMove(Touch* touch)
{
    if (!dragging_) {
        // Movement before the limit is passed isn't made up later; the content moves from the step
        // that crosses it.
        if (dragDistance(touch->getLocation() - start_) <= kChildCancelDistance) return;
        dragging_ = true;
        // The finger is scrolling, not pressing: the widget under it lets go.
        if (RefPtr<Widget> child = pressedChild_) {
            // The local reference keeps the widget alive through cancelPress() after the member is
            // cleared.
            pressedChild_ = nullptr;
            child->cancelPress();
        }
    }
    const Vec2 delta = touch->getDelta();
    if (scrollChildren(delta)) showBar();
    const double now = Clock::instance().monotonic();
    samples_.push_back({delta, now});
    // Old steps are dropped so the release speed reflects the latest movement: at 0.36 s a step
    // from 0.25 s goes.
    std::erase_if(samples_, [&](const Sample& s) { return now - s.time > kVelocityWindow; });
}

void ScrollView::handleRelease()
{
    trackId_ = -1;
    pressedChild_ = nullptr;
    const bool caught = std::exchange(caughtMoving_, false);
    if (!dragging_) {
        if (caught) onDragEnded();
        return;
    }
    dragging_ = false;
    onDragEnded();
}

bool ScrollView::scrollChildren(Vec2 delta)
{
    if (!movesX(direction_)) delta.x = 0;
    if (!movesY(direction_)) delta.y = 0;
    const Vec2 pos = inner_->getPosition();
    const Vec2 lo = minPosition(), hi = maxPosition();
    Vec2 next = pos + delta;
    if (bounce_) {
        // Past an edge the content follows the finger at half speed, up to a limit.
        auto soft = [](float from, float d, float low, float high, float limit) {
            float to = from + d;
            // Only movement away from the content is slowed; pulling back runs at full speed. In a
            // view 300 high at the edge, 20 points outward move it 10, and it stops 120 past the
            // edge.
            if ((to > high && d > 0) || (to < low && d < 0)) to = from + d * 0.5f;
            return std::clamp(to, low - limit, high + limit);
        };
        next.x = soft(pos.x, delta.x, lo.x, hi.x, size_.width * kMaxOverscroll);
        next.y = soft(pos.y, delta.y, lo.y, hi.y, size_.height * kMaxOverscroll);
    } else {
        next = clampPosition(next);
    }
    // At a limit nothing moves, and false tells the caller not to wake the bar or report a drag
    // step.
    if (next == pos) return false;
    moveInner(next);
    return true;
}

void ScrollView::onDragEnded()
{
    const Vec2 pos = inner_->getPosition();
    const Vec2 clamped = clampPosition(pos);
    // Springing back comes before inertia, so content let go past an edge is never thrown further.
    if (!(clamped == pos)) {
        startAutoScroll(clamped, kBounceBackTime, true);
        return;
    }
    if (!inertia_ || samples_.empty()) return;
    const double now = Clock::instance().monotonic();
    Vec2 sum;
    double oldest = now;
    for (const auto& s : samples_) {
        sum += s.delta;
        oldest = std::min(oldest, s.time);
    }
    // The floor of 1/60 s keeps one fresh step from dividing by almost zero. Holding still before
    // release lengthens the span: 60 points over 0.1 s give 600 per second, but 0.5 s later only
    // 100.
    const float span = static_cast<float>(std::max(now - oldest, 1.0 / 60));
    velocity_ = sum / span;
    if (!movesX(direction_)) velocity_.x = 0;
    if (!movesY(direction_)) velocity_.y = 0;
    samples_.clear();
    if (velocity_.length() < kInertiaStopSpeed) {
        velocity_ = Vec2();
        return;
    }
    schedule([this](float dt) { stepInertia(dt); }, kInertiaKey);
}

void ScrollView::interceptTouchEvent(TouchEventType phase, Widget* sender, Touch* touch)
{
    if (!touchEnabled_ || !enabled_ || direction_ == Direction::NONE) return;
    switch (phase) {
    case TouchEventType::BEGAN:
        if (trackId_ >= 0 && trackId_ != touch->getID()) return; // a second finger
        handlePress(touch);
        // Remembered so that handleMove() can cancel the child's press once the finger starts to
        // scroll.
        pressedChild_ = sender;
        break;
    case TouchEventType::MOVED:
        if (touch->getID() == trackId_) handleMove(touch);
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (touch->getID() == trackId_) handleRelease();
        break;
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    // A child already handed this touch over.
    if (trackId_ >= 0) return false;
    if (!Layout::onTouchBegan(touch, event)) return false;
    if (direction_ != Direction::NONE) handlePress(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    // With a child pressed, moves are left to interceptTouchEvent(), so one step isn't applied
    // twice.
    if (touch->getID() == trackId_ && !pressedChild_) handleMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    if (touch->getID() == trackId_) handleRelease();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch counts as a release, so content pulled past an edge still settles.
    if (touch->getID() == trackId_) handleRelease();
}

// ------------------------------------------------------------------ scroll bar

void ScrollView::setScrollBarEnabled(bool on)
{
    barEnabled_ = on;
    updateBar();
}

void ScrollView::setScrollBarAutoHideEnabled(bool on)
{
    barAutoHide_ = on;
    updateBar();
}

bool ScrollView::isScrollBarShown() const
{
    return bar_ && bar_->isVisible();
}

void ScrollView::showBar()
{
    if (!bar_ || !barEnabled_) return;
    updateBar();
    if (!barAutoHide_ || !bar_->isVisible()) return;
    // Hidden again once the content has been still for a moment.
    scheduleOnce(
        [this](float) {
            // A finger can rest mid-drag longer than the idle time, so the timer checks again and,
            // if the view is still busy, starts another wait.
            if (!dragging_ && !autoScrolling_ && velocity_ == Vec2())
                bar_->setVisible(false);
            else
                showBar();
        },
        kBarIdleTime, kBarHideKey);
}

void ScrollView::updateBar()
{
    if (!bar_ || !inner_) return;
    const Size in = inner_->getContentSize();
    // Only HORIZONTAL gets the bottom bar; BOTH shows just the vertical position.
    const bool vertical = direction_ != Direction::HORIZONTAL;
    const float view = vertical ? size_.height : size_.width;
    const float full = vertical ? in.height : in.width;
    if (!barEnabled_ || full <= view || view <= 0) {
        bar_->setVisible(false);
        return;
    }
    const Vec2 lo = minPosition(), hi = maxPosition();
    // The bar's share of the view equals the view's share of the content: 300 of 1200 gives 75.
    // For 6000 it would be 15, so the minimum of 24 applies.
    const float length = std::max(kBarMinLength, view * view / full);
    if (vertical) {
        // 0 at the top, 1 at the bottom.
        const float range = hi.y - lo.y;
        const float f = range > 0 ? std::clamp((inner_->getPositionY() - lo.y) / range, 0.0f, 1.0f) : 0.0f;
        bar_->setContentSize(Size(kBarWidth, length));
        // y counts from the bottom, hence 1 - f: a bar of 75 in a view of 300 sits at 225 when the
        // top is shown.
        bar_->setPosition(size_.width - kBarMargin - kBarWidth, (size_.height - length) * (1 - f));
    } else {
        const float range = hi.x - lo.x;
        const float f = range > 0 ? std::clamp((hi.x - inner_->getPositionX()) / range, 0.0f, 1.0f) : 0.0f;
        bar_->setContentSize(Size(length, kBarWidth));
        bar_->setPosition((size_.width - length) * f, kBarMargin);
    }
    // With auto-hide on, a mere resize or jump doesn't bring up the bar; a pending hide timer
    // keeps it visible for a moment after the movement ends.
    const bool idleHidden =
        barAutoHide_ && !dragging_ && !autoScrolling_ && velocity_ == Vec2() && !isScheduled(kBarHideKey);
    bar_->setVisible(!idleHidden);
}

} // namespace engine
