// The top row of the main screen: share, help and settings (and a developer
// button in builds that want one). The three game buttons share one guard,
// so a second tap on any of them within half a second of the first is
// ignored; the main screen opens the popups the buttons ask for.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <string>

class UpperMenu : public engine::Layer {
public:
    static constexpr int TAG_HELP = 0;
    static constexpr int TAG_SETTING = 3;
    static constexpr int TAG_SHARE = 5;
    static constexpr int TAG_DEBUG = 6;
    static constexpr int Z_BUTTON = 1;

    // Button slots: the row starts at W/2 + X_BASE; the share button's slot
    // is SHARE_GAP from there, every slot after it SLOT_WIDTH further.
    static constexpr float X_BASE = -90;
    static constexpr float SHARE_GAP = 142;
    static constexpr float SLOT_WIDTH = 71;
    static constexpr float Y_ROW = 561;
    static constexpr float X_DEBUG = 300;
    static constexpr float Y_DEBUG = 477;

    static constexpr float SEC_TAP_GUARD = 0.5f;
    static constexpr float SEC_SHARE_DELAY = 0.5f;
    static constexpr const char* SCREENSHOT_NAME = "screenshot.jpg";

    UpperMenu();
    ~UpperMenu() override;
    bool init() override;
    std::string getDescription() const override { return "UpperMenu"; }

    // Help, settings and share; the developer button keeps working.
    void setMenuEnabled(bool on);

    void helpAction();
    void settingAction();
    void shareAction();
    void debugAction();

    // True while a tap is accepted.
    bool isTapEnabled = true;

private:
    // The guarded touch-ended of the three game buttons.
    void guardedPress(void (UpperMenu::*action)());
};
