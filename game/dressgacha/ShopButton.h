// The shop button of the bottom menu: the button itself asks the main screen
// for the bonus-stage item popup, and the bouncing balloon above it, which
// shows the player's gems, opens the gem shop. Both share one tap guard.
#pragma once

#include "engine/event/EventListenerCustom.h"
#include "engine/ui/Button.h"

#include "game/mainscreen/MainMenuButton.h"

#include <string>

class ShopButton : public MainMenuButton {
public:
    static constexpr int TAG_BUTTON = 0, Z_BUTTON = 1;
    static constexpr int TAG_BALLOON = 1, Z_BALLOON = 1;
    static constexpr int TAG_COUNT = 2, Z_COUNT = 1;
    static constexpr float BALLOON_Y = 72.0f;
    static constexpr float COUNT_X = 30.0f;
    static constexpr float COUNT_Y = 5.0f;
    static constexpr float FONT_SIZE_COUNT = 26.0f;
    static constexpr float BALLOON_JUMP_TIME = 1.0f;
    static constexpr float BALLOON_JUMP_HEIGHT = 12.0f;
    static constexpr float SEC_TAP_GUARD = 0.5f;

    static engine::RefPtr<ShopButton> create();
    ShopButton();
    ~ShopButton() override;
    bool init() override;
    std::string getDescription() const override { return "ShopButton"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initMenu();
    void initBalloon();
    void updateBalloon(engine::EventCustom* event);
    void startActionShopBalloon();
    void stopActionShopBalloon();
    void setMenuEnabled(bool on) override;
    void showShopPopup();

    engine::Button* getButton() const;
    engine::Button* getBalloon() const;

    bool tapEnabled = true;
    engine::Vec2 buttonPos;

private:
    // The guarded touch of both buttons.
    void press(engine::Widget* w, engine::Widget::TouchEventType type, void (ShopButton::*action)());
    void menuAction();

    engine::EventListenerCustom* balloonListener_ = nullptr;
};
