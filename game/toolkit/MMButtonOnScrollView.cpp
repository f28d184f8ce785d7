/*
 * Extends the engine button with a drag check: the press position is stored when a touch begins,
 * each move is measured against it, and too long a drag cancels the press while the scroll view
 * keeps the touch.
 */
#include "game/toolkit/MMButtonOnScrollView.h"

#include <cmath>

engine::RefPtr<MMButtonOnScrollView> MMButtonOnScrollView::create()
{
    return engine::makeRef<MMButtonOnScrollView>();
}

bool MMButtonOnScrollView::init()
{
    if (!engine::Button::init()) return false;
    initTouch();
    return true;
}

void MMButtonOnScrollView::initTouch()
{
    setSwallowTouches(false);
}

bool MMButtonOnScrollView::onTouchBegan(engine::Touch* touch, engine::Event* event)
{
    const bool taken = engine::Button::onTouchBegan(touch, event);
    pressStart_ = touch->getLocation();
    return taken;
}

void MMButtonOnScrollView::onTouchMoved(engine::Touch* touch, engine::Event* event)
{
    // Move handling may lead to the button's removal, so this reference keeps it valid for the
    // lines below.
    engine::RefPtr<MMButtonOnScrollView> keep(this);
    engine::Button::onTouchMoved(touch, event);
    const engine::Vec2 moved = touch->getLocation() - pressStart_;
    // Each axis is tested alone and the limit itself is allowed: a move of (50, 50) keeps the
    // press, (51, 0) ends it.
    if (std::fabs(moved.x) > MOVE_CANCEL_DISTANCE || std::fabs(moved.y) > MOVE_CANCEL_DISTANCE)
        touchCancel(touch);
}

void MMButtonOnScrollView::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    engine::Button::onTouchEnded(touch, event);
}

void MMButtonOnScrollView::touchCancel(engine::Touch*)
{
    // Only this button's press ends: the finger stays with the scroll view,
    // which keeps scrolling with it.
    setHighlighted(false);
    cancelPress();
}
