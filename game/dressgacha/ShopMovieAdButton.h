// The gem shop's video offer: a video watched to the end gives
// ITEM_NUM_MOVIE_RECOVERY gems, then the offer rests for
// SEC_SHOP_MOVIE_RECOVERY. The rest is kept in the settings ("MovieAdEnable01")
// and in a persistent timer, so it carries over closes and restarts; the
// timer runs only while the shop is open.
//
// One answer is taken per video shown: a repeated or unasked answer pays
// nothing. When the app comes back to the front and the answer still has not
// come a moment later, the video counts as closed, so the shop is never left
// waiting; an answer after that is ignored. A video still on the screen after
// the return (drawn inside the game's window) is waited for.
#pragma once

#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

class MMTimeRecovery;

class ShopMovieAdButton : public engine::Layer {
public:
    // What the button asks of the shop.
    static constexpr int STATE_MENU_ON = 0;
    static constexpr int STATE_MENU_OFF = 1;
    static constexpr int STATE_COUNT = 2;

    static constexpr int TAG_BUTTON = 20, Z_BUTTON = 10;
    static constexpr int TAG_TEXT = 30, Z_TEXT = 1;
    static constexpr float BUTTON_X = 555.0f;
    static constexpr float BUTTON_Y = 392.0f;
    static constexpr float TEXT_X = 240.0f;
    static constexpr float TEXT_Y = 469.0f;
    static constexpr float TEXT_W = 280.0f;
    static constexpr float TEXT_H = 100.0f;
    static constexpr float FONT_SIZE_TEXT = 28.0f;
    // French texts are longer.
    static constexpr float FONT_SIZE_TEXT_FR = 24.0f;
    static constexpr float SEC_TAP_GUARD = 0.5f;
    static constexpr float PULSE_TIME = 0.5f;
    static constexpr float PULSE_SCALE = 0.9f;
    static constexpr float SEC_GET_POP_DELAY = 0.3f;
    // After the return to the front, how long an answer may still take.
    static constexpr float SEC_ANSWER_GRACE = 1.0f;
    static constexpr int ACTION_TAG_PULSE = 71;

    // Lines of the text table.
    static constexpr int TEXT_TITLE = 13;
    static constexpr int TEXT_MOVIE = 14;
    static constexpr int TEXT_WAIT = 15;
    static constexpr int TEXT_NO_MOVIE = 65;

    ShopMovieAdButton();
    ~ShopMovieAdButton() override;
    bool init() override;
    std::string getDescription() const override { return "ShopMovieAdButton"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initMenu();
    void initTimer();

    void setMovieButtonEnabled(bool on);
    void setTxtMovie();
    void setTxtTime(int seconds);
    void timerCountCallback(engine::Ref* sender, int seconds);
    void timerEventCallback(engine::Ref* sender, int count);
    void setMenuEnabledFromWithOut(bool on);
    void setMenuEnabled(bool on);
    void startButtonAction();
    void stopButtonAction();
    void startTimer();
    void stopTimer();

    void checkShowMovie();
    void movieComplete(bool watched);
    void showGetPopup();
    // The app is back in front: a video still unanswered soon counts as closed.
    void checkForeground();

    static int coolDown();
    engine::Button* getButton() const;
    MMTimeRecovery* getTimer() const { return timer_.get(); }

    bool movieReady = false;
    // A video is showing and its answer has not come.
    bool moviePending = false;
    bool tapEnabled = true;
    std::function<void(int)> stateCallback;

private:
    void state(int s);

    engine::RefPtr<MMTimeRecovery> timer_;
    engine::EventListenerCustom* movieListener_ = nullptr;
    engine::EventListenerCustom* foregroundListener_ = nullptr;
};
