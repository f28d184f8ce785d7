// The ad visitor on the main screen. When its wait is over (a long one
// after a watched video, a short one otherwise) and a video is ready, it
// pops up left of centre, plays its little animation three times and goes.
// A tap while it shows opens its offer; a video watched to the end pays
// gems. With no video ready it looks again every 10 s.
//
// Its waits are counted by a persistent interval timer, so they go on
// while the game is stopped or closed. It talks to the main screen only
// through custom events.
#pragma once

#include "engine/event/CustomListenerGroup.h"

#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Layer.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>
#include <vector>

class AdChara;
class MMTimeRecovery;

class AdCharaController : public engine::Layer {
public:
    enum State : int { STATE_WAIT = 0, STATE_DUE = 1, STATE_SHOW = 2 };

    static constexpr int TAG_CHARA = 5020;
    static constexpr int TAG_AD_MOVIE_POP = 5130;
    static constexpr int Z_AD_POP = 1000;
    static constexpr float GET_POP_DELAY_MOVIE = 0.3f;

    AdCharaController();
    ~AdCharaController() override;
    bool init() override;
    void init(engine::Node* host, int z);
    std::string getDescription() const override { return "AdCharaController"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initChara();
    void initTimer();

    void timerCountCallback(MMTimeRecovery* timer, int remain);
    void timerEventCallback(MMTimeRecovery* timer, int count);
    void checkStartMoveMovieEnabled();
    void setActionEnabled(bool on);
    void charaStopEvent(AdChara* chara);
    bool touchBegan(const engine::Vec2& p);
    void cancelShowChara();
    void showMoviePop();
    void closeMoviePopCallback(MMBasePopup* popup, bool acted);
    void movieComplete(bool watched);
    void showGetPopup();

    int getState() const { return state; }
    AdChara* getChara() const { return chara.get(); }
    MMTimeRecovery* getTimer() const { return timer.get(); }
    bool isActionEnabled() const { return actionEnabled; }
    // The wait before the next show, by the long flag.
    int getWaitSec() const;

    // Touches are taken only while this is on (set by the main screen).
    bool touchEnabled = false;

private:
    void setLongFlag(bool on);
    void restartTimer(int seconds);

    engine::Node* host = nullptr;
    int z = 0;
    bool actionEnabled = false;
    int state = STATE_WAIT;
    // A video of this visitor is waiting for its one result.
    bool moviePending = false;
    engine::RefPtr<MMTimeRecovery> timer;
    engine::RefPtr<AdChara> chara;
    engine::CustomListenerGroup listeners;
    engine::RefPtr<MMBasePopup> openPopup;
};
