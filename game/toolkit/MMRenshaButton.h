// A press-and-hold button: its action runs once when the finger lands on the
// picture and then every 0.15 s until the finger lifts. The owner forwards
// its touches (points in this layer's coordinates).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

class MMRenshaButton : public engine::Layer {
public:
    static constexpr int TAG_PICTURE = 10;
    static constexpr float REPEAT_INTERVAL = 0.15f;
    static constexpr float PRESSED_SCALE = 0.9f;
    static constexpr engine::Color3B PRESSED_COLOR{128, 128, 128};

    bool init() override;
    std::string getDescription() const override { return "MMRenshaButton"; }

    void setParam(const std::string& picture, const engine::Vec2& pos);
    bool touchBegan(const engine::Vec2& p);
    void tapButton(float dt);
    void touchEnd();
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool isHolding() const { return holding_; }
    void forceStop();
    void replaceButtonColor(bool grey);
    bool isTap(const engine::Vec2& p) const;
    engine::Sprite* getPicture() const;

    // (button); may stay empty.
    std::function<void(MMRenshaButton*)> repeatCallback;

private:
    void fireRepeat();

    bool enabled_ = false;
    bool holding_ = false;
};
