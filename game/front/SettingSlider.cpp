/*
 * A touch is first claimed for the arrow or the gauge, which sets tapMode and dragPoint. A drag
 * moves only the arrow and dragPoint; the level is worked out from dragPoint when the touch ends,
 * and the arrow then snaps to its step. The geometry is in the parent picture's space, where
 * origin gives the x of the track's left end and the y of its right end. The plain init must run
 * before the longer one.
 */
#include "game/front/SettingSlider.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

#include <algorithm>

using engine::Vec2;

SettingSlider::SettingSlider() = default;

// The listener's lambdas hold a plain pointer to this slider, so it is removed here and cannot
// call into a destroyed object.
SettingSlider::~SettingSlider()
{
    if (touchListener)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
}

bool SettingSlider::init()
{
    return Layer::init();
}

void SettingSlider::init(const std::string& gauge, const std::string& arrow, const Vec2& at, int count,
                         int start)
{
    origin = at;
    levelCount = std::max(count, 1);
    // With a count of 5, a start of 9 becomes 4 and a start of -1 becomes 0.
    level = std::clamp(start, 0, levelCount - 1);
    initTouch();
    initGauge(gauge, origin);
    initArrow(arrow, origin);
    setArrowNowLevelPos();
}

void SettingSlider::initGauge(const std::string& name, const Vec2& at)
{
    auto gauge = MMUI::createSprite(name, at, Vec2(0, 0.5f));
    if (gauge) addChild(gauge, Z_GAUGE, TAG_GAUGE);
}

void SettingSlider::initArrow(const std::string& name, const Vec2& at)
{
    // This is the place of the highest level; init moves the arrow to the current level right
    // after. The anchor makes the position the middle of the arrow's lower edge.
    auto arrow = MMUI::createSprite(name, Vec2(at.x, at.y + SETTING_SLIDER_RISE), Vec2(0.5f, 0));
    if (arrow) addChild(arrow, Z_ARROW, TAG_ARROW);
}

void SettingSlider::initTouch()
{
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A repeated call replaces the earlier listener, so a touch is not handled twice.
    if (touchListener) dispatcher->removeEventListener(touchListener);
    touchListener = engine::EventListenerTouchOneByOne::create();
    if (!touchListener) return;
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
}

engine::Sprite* SettingSlider::getGauge() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_GAUGE));
}

engine::Sprite* SettingSlider::getArrow() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_ARROW));
}

// d is the distance from the right end. With 5 levels a step is a quarter of the length: level 1
// sits a quarter in from the right and a quarter of the rise up, level 4 at origin.x and the full
// rise.
Vec2 SettingSlider::levelToPoint(int l) const
{
    // One level has no track to spread over: it sits where level 0 does.
    const float d = levelCount > 1 ? SETTING_SLIDER_LENGTH / static_cast<float>(levelCount - 1) * l : 0.0f;
    return Vec2(origin.x + SETTING_SLIDER_LENGTH - d,
                origin.y + d / SETTING_SLIDER_LENGTH * SETTING_SLIDER_RISE);
}

// With 5 levels a part is a fifth of the length: a point 30% in from the left falls in part 1 and
// gives 4 - 1 = 3. The exact right end gives 4 - 5 = -1, which the clamp turns into 0. Each place
// from levelToPoint leads back to its own level.
int SettingSlider::tapPointToLevel(const Vec2& p) const
{
    const float segment = SETTING_SLIDER_LENGTH / static_cast<float>(levelCount);
    const int l = (levelCount - 1) - static_cast<int>((p.x - origin.x) / segment);
    return std::clamp(l, 0, levelCount - 1);
}

void SettingSlider::setArrowNowLevelPos()
{
    if (engine::Sprite* arrow = getArrow()) arrow->setPosition(levelToPoint(level));
}

// The box is the arrow's picture with one more width or height on each side. A 40 x 50 arrow at
// (100, 200) takes x from 40 to 160 and y from 150 to 300.
bool SettingSlider::isTapArrow(const Vec2& p) const
{
    engine::Sprite* arrow = getArrow();
    if (!arrow) return false;
    const engine::Size s = arrow->getContentSize();
    const Vec2 at = arrow->getPosition();
    return p.x >= at.x - s.width * 1.5f && p.x <= at.x + s.width * 1.5f && p.y >= at.y - s.height &&
           p.y <= at.y + s.height * 2;
}

bool SettingSlider::isTapGauge(const Vec2& p) const
{
    engine::Sprite* gauge = getGauge();
    return gauge && MMUtil::getRectWithSprite(gauge, 1, 1).containsPoint(p);
}

bool SettingSlider::checkTap(const Vec2& p)
{
    // The arrow is asked first because its enlarged box can overlap the gauge, and only an arrow
    // touch can be dragged.
    if (isTapArrow(p))
        tapMode = TAP_ARROW;
    else if (isTapGauge(p))
        tapMode = TAP_GAUGE;
    else
        return false;
    dragPoint = p;
    return true;
}

// Only the x of the finger counts. The y is derived from it, so the arrow stays on the slope and
// between the track's ends.
void SettingSlider::moveArrow(const Vec2& p)
{
    const float x = std::clamp(p.x, origin.x, origin.x + SETTING_SLIDER_LENGTH);
    const float y =
        origin.y + (SETTING_SLIDER_LENGTH - (x - origin.x)) / SETTING_SLIDER_LENGTH * SETTING_SLIDER_RISE;
    dragPoint = Vec2(x, y);
    if (engine::Sprite* arrow = getArrow()) arrow->setPosition(dragPoint);
}

void SettingSlider::checkTapEnd()
{
    if (tapMode == TAP_NONE) return;
    // After a tap on the gauge dragPoint is still where the touch began, since moves are followed
    // only for the arrow.
    const int next = tapPointToLevel(dragPoint);
    if (next != level) {
        level = next;
        if (levelCallback) levelCallback(level);
    }
    // Needed even when the level is unchanged, as a drag can stop between two steps.
    setArrowNowLevelPos();
}

// With a visible area of 640 x 1136 and a picture of 600 x 800, the margins are 20 and 168, so
// (320, 568) becomes (300, 400). This holds while the picture is centred and unscaled.
Vec2 SettingSlider::getAdjustParentPoint(const Vec2& location) const
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    const engine::Node* picture = getParent();
    const engine::Size ps = picture ? picture->getContentSize() : vs;
    return Vec2(location.x - (vs.width - ps.width) / 2, location.y - (vs.height - ps.height) / 2);
}

bool SettingSlider::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    const Vec2 p = getAdjustParentPoint(touch->getLocation());
    dragPoint = Vec2();
    return checkTap(p);
}

void SettingSlider::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    if (tapMode == TAP_ARROW) moveArrow(getAdjustParentPoint(touch->getLocation()));
}

void SettingSlider::onTouchEnded(engine::Touch*, engine::Event*)
{
    checkTapEnd();
    // Cleared only after checkTapEnd, which does nothing in TAP_NONE.
    tapMode = TAP_NONE;
}

void SettingSlider::onTouchCancelled(engine::Touch*, engine::Event*)
{
    // A touch taken away by the system changes nothing.
    tapMode = TAP_NONE;
    // A drag may already have moved the arrow, so it goes back to the level still in force.
    setArrowNowLevelPos();
}
