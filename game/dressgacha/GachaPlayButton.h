// The play button of the gacha scene. It starts the free play (once every
// three hours), a video play while video plays remain, or shows the time to
// the next free play when neither is possible. It shares the stored free-play
// flag, the video-play count and the interval timer with the main menu's
// gacha button, and schedules the notification of the next free play.
//
// A play is spent here and the scene is told at once, in the same step, so
// that the scene can draw and credit the prize before anything is shown: a
// kill during the machine or the reveal keeps the prize. The free play stores
// its timer start before the flag, so a kill between the two writes leaves
// the free play unspent instead of handing out another one.
//
// A rewarded video is answered once: the answer is taken only while this
// button is waiting for one (a repeated or late answer is dropped), and a
// return from the background with no answer soon after counts as a closed
// video, so the scene never stays stuck waiting. A video still on the screen
// after the return (drawn inside the game's window) is waited for.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/event/CustomListenerGroup.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>

class MMTimeRecovery;

namespace engine {
class Button;
class EventCustom;
} // namespace engine

class GachaPlayButton : public engine::Layer {
public:
    static constexpr int TAG_BUTTON = 0;
    static constexpr int Z_BUTTON = 10;
    // Children of the button.
    static constexpr int TAG_TIME = 1;
    static constexpr int Z_TIME = 1;
    static constexpr int TAG_FUKIDASHI = 2;
    static constexpr int Z_FUKIDASHI = 10;
    // Child of the balloon.
    static constexpr int TAG_FUKIDASHI_TEXT = 3;
    static constexpr int Z_FUKIDASHI_TEXT = 1;

    static constexpr float BUTTON_Y = -558.0f;
    static constexpr float FONT_SIZE_TIME = 40.0f;
    static constexpr float FUKIDASHI_X = 544.0f;
    static constexpr float FUKIDASHI_Y = 140.0f;
    static constexpr float FUKIDASHI_TEXT_X = 80.0f;
    static constexpr float FUKIDASHI_TEXT_Y = 90.0f;
    static constexpr float FUKIDASHI_TEXT_W = 125.0f;
    static constexpr float FUKIDASHI_TEXT_H = 65.0f;
    static constexpr float FONT_SIZE_FUKIDASHI = 30.0f;
    static constexpr engine::Color3B COLOR_DISABLED{100, 100, 100};
    static constexpr float SEC_TAP_GUARD = 0.5f;

    // Lines of the text table.
    static constexpr int TEXT_FREE = 42;
    static constexpr int TEXT_MOVIE = 43;
    static constexpr int TEXT_FUKIDASHI = 44;
    static constexpr int TEXT_NO_MOVIE = 65;

    GachaPlayButton();
    ~GachaPlayButton() override;
    bool init() override;
    std::string getDescription() const override { return "GachaPlayButton"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initMenu();
    void initTimer();

    // The button's look follows the stored flag and count.
    void setButtonType();
    void updateButton() { setButtonType(); }
    void setTextGacha();
    void setTxtMovie();
    void setTxtClear();
    void setTxtTime(int seconds);
    void hideTextTime();
    void showFukidashi();
    void hideFukidashi();
    void setMenuEnabled(bool on);

    void startTimer();
    void stopTimer();
    void timerCountCallback(MMTimeRecovery* sender, int seconds);
    void timerEventCallback(MMTimeRecovery* sender, int count);

    // The touch-ended of the button (guarded).
    void onPlayTap();
    void checkShowMovie();
    // Shows a rewarded video for the gacha and waits for its one answer; the
    // result popup's "again" button comes here too.
    void showMovie();
    void movieComplete(engine::EventCustom* event);
    void movieComplete(bool watched);
    bool isMoviePending() const { return moviePending; }
    // Called when the app comes back from the background.
    void checkMovieOnForeground();

    engine::Button* getButton() const;
    MMTimeRecovery* getTimer() const { return timer.get(); }

    // True: a play starts now (the scene draws and credits the prize at
    // once); false: a video play did not pay out.
    std::function<void(bool)> playCallback;
    // Whether the scene can take a play now; asked before anything is spent.
    // Empty means yes.
    std::function<bool()> canPlayCallback;

    bool tapEnabled = true;
    bool moviePending = false;

private:
    bool canPlay() const;
    // Spends the free play: timer start first, then the flag and the count.
    void spendFreePlay();
    void savePlay();

    engine::RefPtr<MMTimeRecovery> timer;
    engine::CustomListenerGroup listeners_;
};
