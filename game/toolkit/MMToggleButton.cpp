/*
 * Keeps the on/off state in on_ and mirrors it onto a child button. Taps and setForceOnOff() both
 * end in setOnOff(), which flips the state, updates the button and then tells the owner. Without a
 * button child the state cannot change.
 */
#include "game/toolkit/MMToggleButton.h"

#include "game/toolkit/MMUI.h"

engine::RefPtr<MMToggleButton> MMToggleButton::create(const engine::Vec2& pos, int resType,
                                                      const std::string& normal, const std::string& pressed,
                                                      const std::string& disabled)
{
    auto toggle = engine::makeRef<MMToggleButton>();
    if (toggle) toggle->createButton(pos, resType, normal, pressed, disabled);
    return toggle;
}

bool MMToggleButton::init()
{
    return engine::Layer::init();
}

engine::Button* MMToggleButton::getButton() const
{
    return dynamic_cast<engine::Button*>(getChildByTag(TAG_BUTTON));
}

void MMToggleButton::createButton(const engine::Vec2& pos, int resType, const std::string& normal,
                                  const std::string& pressed, const std::string& disabled)
{
    if (auto* old = getChildByTag(TAG_BUTTON)) removeChild(old, true);
    auto button = MMUI::createButton(pos, resType, normal, pressed, disabled);
    if (!button) return;
    button->addTouchEventListener([this](engine::Ref*, engine::Widget::TouchEventType type) {
        // Only a completed tap flips the state; a cancelled touch leaves it alone.
        if (type == engine::Widget::TouchEventType::ENDED) setOnOff();
    });
    addChild(button.get(), 1, TAG_BUTTON);
}

void MMToggleButton::setOnOff()
{
    auto* button = getButton();
    if (!button) return;
    on_ = !on_;
    button->setBright(on_);
    button->setHighlighted(on_);
    if (changeCallback) {
        auto cb = changeCallback; // the owner may replace it from inside
        cb(this, on_);
    }
}

void MMToggleButton::setForceOnOff(bool on)
{
    // A real change goes through setOnOff() and so reaches changeCallback too, while asking for
    // the current state does nothing.
    if (on != on_) setOnOff();
}
