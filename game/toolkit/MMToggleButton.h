// An on/off button. A tap flips the state: on shows the button bright and
// highlighted, off shows its disabled picture; the owner hears every change.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

class MMToggleButton : public engine::Layer {
public:
    static constexpr int TAG_BUTTON = 10;

    static engine::RefPtr<MMToggleButton> create(const engine::Vec2& pos, int resType,
                                                 const std::string& normal, const std::string& pressed,
                                                 const std::string& disabled);
    bool init() override;
    std::string getDescription() const override { return "MMToggleButton"; }

    void createButton(const engine::Vec2& pos, int resType, const std::string& normal,
                      const std::string& pressed, const std::string& disabled);
    void setOnOff();
    void setForceOnOff(bool on);
    bool isOn() const { return on_; }
    engine::Button* getButton() const;

    // (toggle, new state); may stay empty.
    std::function<void(MMToggleButton*, bool)> changeCallback;

private:
    bool on_ = true;
};
