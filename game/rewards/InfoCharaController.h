// The info visitor on the main screen. Every so often (a long wait after
// the player took its last offer, a short one otherwise) one of three
// figures walks in from the left, stands in the middle with a bouncing
// video icon for 20 s, and walks out to the right. A tap while it stands
// opens its offer; a video watched to the end pays gems.
//
// The waits and the stay are counted by a persistent interval timer, so a
// wait goes on while the game is stopped or closed, and a visit that came
// due meanwhile starts as soon as the game runs and a video is ready.
// The controller talks to the main screen only through custom events.
#pragma once

#include "engine/event/CustomListenerGroup.h"

#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Layer.h"
#include "game/toolkit/MMBasePopup.h"

#include <string>
#include <vector>

class InfoChara;
class MMTimeRecovery;

class InfoCharaController : public engine::Layer {
public:
    enum State : int {
        STATE_WAIT = 0,
        STATE_DUE = 1,
        STATE_MOVE_IN = 2,
        STATE_STAND = 3,
        STATE_POPUP = 4,
        STATE_MOVE_OUT = 5,
    };

    // The figures on the host layer, and the offer popups.
    static constexpr int TAG_CHARA = 5010;
    static constexpr int TAG_INFO_SNS_POP = 5110;
    static constexpr int TAG_INFO_MOVIE_POP = 5120;
    static constexpr int Z_INFO_POP = 1010;
    // From a watched video, and from a post, to the item-received popup.
    static constexpr float GET_POP_DELAY_MOVIE = 0.3f;
    static constexpr float GET_POP_DELAY_TWITTER = 0.1f;

    InfoCharaController();
    ~InfoCharaController() override;
    bool init() override;
    void init(engine::Node* host, int z);
    std::string getDescription() const override { return "InfoCharaController"; }

    void initCustomEvent();
    void removeCustomEvent();
    void initChara();
    void initTimer();

    void timerCountCallback(MMTimeRecovery* timer, int remain);
    void timerEventCallback(MMTimeRecovery* timer, int count);
    void requestAction();
    void setActionEnabled(bool on);
    void charaStopEvent(InfoChara* chara, bool arrived);
    bool touchBegan(const engine::Vec2& p);
    void showInfoMoviePop(int figure);
    void showInfoSnsPop(int figure);
    void closeInfoPopCallback(MMBasePopup* popup, bool acted);
    void closeInfoPop();
    void cancelShowChara();
    void movieComplete(bool watched);
    void movieLoaded();
    void callbeckTwitter(bool posted);
    void showGetPopup(bool video);

    // Index of the figure drawn for a visit (0..2).
    int getRandomIndex();
    // The figure for a draw r in [0, 1): the first whose running sum of
    // chances reaches r.
    static int getIndexForDraw(float r);

    int getState() const { return state; }
    int getCharaIndex() const { return index; }
    InfoChara* getChara(int i) const;
    MMTimeRecovery* getTimer() const { return timer.get(); }
    bool isActionEnabled() const { return actionEnabled; }
    bool isTappable() const { return tappable; }
    // The wait before the next visit, by the long flag.
    int getWaitSec() const;

    // Touches are taken only while this is on (set by the main screen).
    bool touchEnabled = false;

private:
    void startVisit();
    void walkOut();
    // The offer popup of type Pop for figure, at tag on the host layer.
    template <class Pop> void showInfoPop(int figure, int tag);
    void setLongFlag(bool on);
    void restartTimer(int seconds, bool checkNow);

    engine::Node* host = nullptr;
    int z = 0;
    bool actionEnabled = false;
    bool tappable = false;
    int state = STATE_WAIT;
    int index = 0;
    // A video or post of this visitor is waiting for its one result.
    bool moviePending = false;
    bool postPending = false;
    engine::RefPtr<MMTimeRecovery> timer;
    std::vector<engine::RefPtr<InfoChara>> charaList;
    engine::CustomListenerGroup listeners;
    // The offer popup on the host layer, while it may still report.
    engine::RefPtr<MMBasePopup> openPopup;
};
