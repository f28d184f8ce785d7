// The gacha button of the main screen's bottom menu. It opens the gacha
// scene, wears a red badge while the free play is ready, and otherwise shows
// a balloon with the time left to the next free play. Its timer shares the
// stored start with the gacha scene's play button, so the count goes on
// across scenes and restarts; an interval that ended while the game was
// closed makes the free play ready as soon as the button is built.
#pragma once

#include "game/mainscreen/MainMenuButton.h"

#include "engine/base/Ref.h"

#include <string>

class MMTimeRecovery;

namespace engine {
class Button;
}

class GachaButton : public MainMenuButton {
public:
    static constexpr const char* IMG_BADGE = "main_ui_gacha_red.png";
    static constexpr const char* IMG_BALLOON = "main_ui_pop.png";

    // Children of the button layer.
    static constexpr int TAG_BUTTON = 1;
    static constexpr int Z_BUTTON = 10;
    static constexpr int TAG_BALLOON = 0;
    static constexpr int Z_BALLOON = 1;
    // Child of the menu button.
    static constexpr int TAG_BADGE = 2;
    static constexpr int Z_BADGE = 1;
    // Child of the balloon.
    static constexpr int TAG_TIME = 5;
    static constexpr int Z_TIME = 1;

    static constexpr float BALLOON_Y = 72.0f;
    static constexpr float TIME_Y = 7.0f;
    static constexpr float FONT_SIZE_TIME = 20.0f;
    static constexpr const char* TIME_FIRST = "00:00:00";
    // A second tap is taken this long after the first.
    static constexpr float SEC_TAP_GUARD = 1.0f;

    static engine::RefPtr<GachaButton> create();

    GachaButton();
    ~GachaButton() override;
    bool init() override;
    std::string getDescription() const override { return "GachaButton"; }

    void initMenu();
    void initBadge();
    void initTime();
    void initTimer();
    void initCustomEvent() {}
    void removeCustomEvent() {}

    void setMenuEnabled(bool on) override;

    void timerCountCallback(MMTimeRecovery* sender, int seconds);
    void timerEventCallback(MMTimeRecovery* sender, int count);
    void setTime(int seconds);

    // Members nothing in the game calls.
    void startTimer();
    void showTime();
    void hideTime();
    void stopTimer();
    void updateBadge();

    engine::Button* getButton() const;
    engine::Node* getBadge() const;
    engine::Node* getBalloon() const;
    MMTimeRecovery* getTimer() const { return timer.get(); }

private:
    engine::RefPtr<MMTimeRecovery> timer;
};
