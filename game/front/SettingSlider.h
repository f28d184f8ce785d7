// One stepped slider of the settings popup: an arrow that sits on one of a
// few points of a slanted gauge. The highest level is at the left end of the
// track, which is also its highest point; level 0 is at the right end. The
// arrow can be dragged along the track or set by a tap on the gauge, and a
// touch that ends on a new level reports it once through levelCallback.
//
// The slider lives on the popup picture and works in the picture's space.
// Its touch listener does not swallow, so the modal popup below it still
// takes every touch.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

class SettingSlider : public engine::Layer {
public:
    static constexpr int TAG_GAUGE = 0;
    static constexpr int Z_GAUGE = 10;
    static constexpr int TAG_ARROW = 1;
    static constexpr int Z_ARROW = 20;

    // What the touch in progress is doing.
    static constexpr int TAP_NONE = 0;
    static constexpr int TAP_GAUGE = 1;
    static constexpr int TAP_ARROW = 2;

    using LevelCallback = std::function<void(int level)>;

    SettingSlider();
    ~SettingSlider() override;
    bool init() override;
    // Count below 1 counts as 1; the level is held to 0 .. count - 1.
    void init(const std::string& gauge, const std::string& arrow, const engine::Vec2& origin, int levelCount,
              int level);
    std::string getDescription() const override { return "SettingSlider"; }

    void initGauge(const std::string& name, const engine::Vec2& origin);
    void initArrow(const std::string& name, const engine::Vec2& origin);
    void initTouch();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The arrow's place for level l (a single level sits at the right end).
    engine::Vec2 levelToPoint(int l) const;
    // The level of a point: the track cut in levelCount equal parts, the
    // leftmost the highest level.
    int tapPointToLevel(const engine::Vec2& p) const;
    void setArrowNowLevelPos();

    bool isTapArrow(const engine::Vec2& p) const;
    bool isTapGauge(const engine::Vec2& p) const;
    // Claims the touch for the arrow or the gauge; false when it is on neither.
    bool checkTap(const engine::Vec2& p);
    void moveArrow(const engine::Vec2& p);
    void checkTapEnd();
    // A touch location in the popup picture's space, the picture centred on
    // the visible area.
    engine::Vec2 getAdjustParentPoint(const engine::Vec2& location) const;

    engine::Sprite* getGauge() const;
    engine::Sprite* getArrow() const;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    int tapMode = TAP_NONE;
    int levelCount = 1;
    int level = 0;
    engine::Vec2 origin;
    engine::Vec2 dragPoint;
    LevelCallback levelCallback;
};
