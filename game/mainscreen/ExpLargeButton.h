// The special-food button of the bottom menu: a small stock of special food
// (at most MAX_FOOD_SPECIAL) that gives the stage's large experience at once.
// Used units come back one an hour by a persistent interval timer that keeps
// counting while the app is closed; the balloon above the button shows the
// time to the next unit, and a local notification says when the stock is
// full again. An empty stock asks for the refill popup instead.
//
// The stock lives only in the game state: the button reads it when it needs
// it and saves every change at once.
#pragma once

#include "engine/event/CustomListenerGroup.h"
#include "engine/ui/Button.h"

#include "game/mainscreen/MainMenuButton.h"

#include <string>

class MMTimeRecovery;

class ExpLargeButton : public MainMenuButton {
public:
    static constexpr int TAG_BALLOON = 0, Z_BALLOON = 1;
    static constexpr int TAG_BUTTON = 1, Z_BUTTON = 1;
    static constexpr int TAG_STOCK = 2, Z_STOCK = 1;
    static constexpr int TAG_TIME = 4, Z_TIME = 1;

    static constexpr const char* IMG_STOCK = "main_ui_EXP_up_%d.png";
    static constexpr const char* IMG_BALLOON = "main_ui_pop.png";
    static constexpr float BALLOON_Y = 72.0f;
    static constexpr float STOCK_ANCHOR_X = 0.72f;
    static constexpr float TIME_FONT_SIZE = 20.0f;
    static constexpr float TIME_Y = 7.0f;
    // A release closes taps for this long.
    static constexpr float SEC_TAP_GUARD = 1.0f;

    static engine::RefPtr<ExpLargeButton> create();
    ExpLargeButton();
    ~ExpLargeButton() override;
    bool init() override;
    std::string getDescription() const override { return "ExpLargeButton"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initMenu();
    void initTime();
    void initTimer();

    void setSpFoodNum(int n);
    void initSpFoodNum();
    // One unit used: false (and nothing changed) when the stock is empty.
    bool useSpFood();
    void timerCountCallback(engine::Ref* sender, int seconds);
    void timerEventCallback(engine::Ref* sender, int intervals);
    void setTime(int seconds);
    void allRecoverEvent(engine::EventCustom* event);
    void allRecover();
    void setMenuEnabled(bool on) override;

    void startTimer();
    void stopTimer();
    void showTime();
    void hideTime();
    void startSpFoodAction();
    void stopSpFoodAction();

    // The hourly interval, in seconds.
    static int recoveryInterval();

    engine::Button* getButton() const;
    MMTimeRecovery* getTimer() const { return timer_.get(); }

    // A tap is being ignored: true for a second after a release.
    bool tapGuard = false;
    engine::Vec2 buttonPos;

private:
    void onRelease();

    engine::RefPtr<MMTimeRecovery> timer_;
    engine::CustomListenerGroup listeners_;
    engine::Vec2 stockPos_;
};
