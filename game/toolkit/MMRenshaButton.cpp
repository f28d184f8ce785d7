/*
 * Ties a touch to a repeating action: touchBegan() greys the picture, fires the callback at once
 * and schedules tapButton(), which fires it again on each tick. The flag holding_ links the paths,
 * so touchEnd(), setEnabled(false) and forceStop() clear it as well as cancelling the schedule.
 * The button has no picture and stays disabled until setParam() is called.
 */
#include "game/toolkit/MMRenshaButton.h"

#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

namespace {

constexpr const char* kRepeatKey = "MMRenshaButton.repeat";

} // namespace

bool MMRenshaButton::init()
{
    return engine::Layer::init();
}

engine::Sprite* MMRenshaButton::getPicture() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_PICTURE));
}

void MMRenshaButton::setParam(const std::string& picture, const engine::Vec2& pos)
{
    // Lookups go by tag, so the old picture must leave before another takes TAG_PICTURE.
    if (auto* old = getChildByTag(TAG_PICTURE)) removeChild(old, true);
    auto sprite = MMUI::createSprite(picture, pos, engine::Vec2(0.5f, 0.5f));
    if (sprite) addChild(sprite.get(), 1, TAG_PICTURE);
    enabled_ = true;
}

bool MMRenshaButton::isTap(const engine::Vec2& p) const
{
    auto* s = getPicture();
    return s && MMUtil::getRectWithSprite(s, 1, 1).containsPoint(p);
}

bool MMRenshaButton::touchBegan(const engine::Vec2& p)
{
    if (!enabled_ || !isTap(p)) return false;
    holding_ = true;
    replaceButtonColor(true);
    fireRepeat();
    // The action may have disabled the button or let it go.
    if (holding_) schedule([this](float dt) { tapButton(dt); }, REPEAT_INTERVAL, kRepeatKey);
    return true;
}

void MMRenshaButton::tapButton(float)
{
    if (!holding_) return;
    replaceButtonColor(true);
    fireRepeat();
}

void MMRenshaButton::fireRepeat()
{
    if (!repeatCallback) return;
    // The action may replace or clear repeatCallback while it runs; the copy keeps the running
    // function alive.
    auto cb = repeatCallback;
    cb(this);
}

void MMRenshaButton::touchEnd()
{
    holding_ = false;
    // Disabling has already cancelled the repeat, and the picture must stay grey.
    if (!enabled_) return;
    replaceButtonColor(false);
    unschedule(kRepeatKey);
}

void MMRenshaButton::setEnabled(bool on)
{
    enabled_ = on;
    if (!on) {
        holding_ = false;
        unschedule(kRepeatKey);
    }
    if (auto* s = getPicture()) {
        s->setColor(on ? engine::Color3B::white() : PRESSED_COLOR);
        s->setScale(1.0f);
    }
}

void MMRenshaButton::forceStop()
{
    holding_ = false;
    replaceButtonColor(false);
    unschedule(kRepeatKey);
}

void MMRenshaButton::replaceButtonColor(bool grey)
{
    auto* s = getPicture();
    if (!s) return;
    s->setColor(grey ? PRESSED_COLOR : engine::Color3B::white());
    s->setScale(grey ? PRESSED_SCALE : 1.0f);
}
