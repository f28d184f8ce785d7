// A button that lives inside a scroll view and lets it scroll: its touch
// listener never swallows, so the view under it still gets the drag, and a
// finger that wanders more than MOVE_CANCEL_DISTANCE points from where it
// pressed (in x or in y) ends the press without a click.
#pragma once

#include "engine/event/Touch.h"
#include "engine/ui/Button.h"

class MMButtonOnScrollView : public engine::Button {
public:
    static constexpr float MOVE_CANCEL_DISTANCE = 50.0f;

    static engine::RefPtr<MMButtonOnScrollView> create();
    bool init() override;
    std::string getDescription() const override { return "MMButtonOnScrollView"; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // Ends the press of that touch without a click.
    void touchCancel(engine::Touch* touch);
    void initTouch();

    const engine::Vec2& getPressStartPoint() const { return pressStart_; }

private:
    engine::Vec2 pressStart_;
};
