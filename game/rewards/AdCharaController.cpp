/*
 * Runs a visitor's cycle of waiting, due and shown, and pays for the video it offers. The timer's
 * event leads to checkStartMoveMovieEnabled, which looks again later, parks the visit as due or
 * starts the figure. The end of a show, natural or cut short, returns the state to waiting and
 * restarts the timer. A tap also opens the offer, whose close callback arms moviePending, and
 * movieComplete pays only while that is set.
 */
#include "game/rewards/AdCharaController.h"

#include "engine/scene/Director.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/rewards/AdChara.h"
#include "game/rewards/AdCharaMoviePop.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/VisitorSupport.h"
#include "game/toolkit/MMTimeRecovery.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

constexpr const char* kGetPopKey = "AdCharaController.getPop";

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

} // namespace

AdCharaController::AdCharaController() = default;

AdCharaController::~AdCharaController()
{
    removeCustomEvent();
    VisitorSupport::releaseTimer(timer.get());
    // The figure and a popup may outlive this controller on the host layer
    // for a moment; neither may call back into it.
    if (chara) {
        chara->stopCallback = nullptr;
        chara->unscheduleAllCallbacks();
    }
    if (auto* pop = dynamic_cast<AdCharaMoviePop*>(openPopup.get())) pop->resultCallback = nullptr;
}

bool AdCharaController::init()
{
    if (!Layer::init()) return false;
    initCustomEvent();
    return true;
}

void AdCharaController::init(Node* hostLayer, int zOrder)
{
    host = hostLayer;
    z = zOrder;
    initChara();
    initTimer();
}

void AdCharaController::initCustomEvent()
{
    // Clearing first keeps a second call from registering the handlers twice.
    removeCustomEvent();
    listeners.add(CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA,
                  [this](EventCustom* e) { movieComplete(e->getUserData().asBool()); });
    listeners.add(CUSTOM_EVENT_ADCHARA_SHOW_CANCEL, [this](EventCustom*) { cancelShowChara(); });
}

void AdCharaController::removeCustomEvent()
{
    listeners.clear();
}

void AdCharaController::initChara()
{
    if (!host) return;
    RefPtr<AdChara> made = engine::makeRef<AdChara>();
    if (!made || !made->init(1)) return;
    made->stopCallback = [this](AdChara* c) { charaStopEvent(c); };
    host->addChild(made, z, TAG_CHARA);
    chara = made;
}

int AdCharaController::getWaitSec() const
{
    const bool longWait = VisitorSupport::isLongWait(&GameDM::isAdCharaTimerLongFlg);
    if (DEBUG_AD_CHARA_TIME)
        return static_cast<int>(longWait ? SEC_SHOW_AD_CHARA_DEBUG : SEC_RESHOW_AD_CHARA_DEBUG);
    return static_cast<int>(longWait ? SEC_SHOW_AD_CHARA : SEC_RESHOW_AD_CHARA);
}

void AdCharaController::initTimer()
{
    VisitorSupport::startTimer(
        timer, MMTIMER_NO_AD_CHARA, getWaitSec(),
        [this](MMTimeRecovery* t, int remain) { timerCountCallback(t, remain); },
        [this](MMTimeRecovery* t, int count) { timerEventCallback(t, count); });
}

void AdCharaController::restartTimer(int seconds)
{
    VisitorSupport::restartTimer(timer.get(), seconds, false);
}

void AdCharaController::timerCountCallback(MMTimeRecovery*, int) {}

void AdCharaController::timerEventCallback(MMTimeRecovery*, int)
{
    checkStartMoveMovieEnabled();
}

void AdCharaController::checkStartMoveMovieEnabled()
{
    // The timer rests while a visit is due or showing; charaStopEvent and cancelShowChara start it
    // again.
    if (timer) timer->stopTimer();
    if (!AdController::checkShowMovie()) {
        restartTimer(static_cast<int>(SEC_RELOAD_AD_CHARA));
        return;
    }
    if (state >= STATE_SHOW) return;
    // Marked due before the check below, so that a visit blocked by switched-off actions is
    // remembered and setActionEnabled(true) can start it.
    state = STATE_DUE;
    if (!actionEnabled || !chara) return;
    state = STATE_SHOW;
    chara->startShowChara();
}

void AdCharaController::setActionEnabled(bool on)
{
    actionEnabled = on;
    // Goes through the full check again, since the video that was ready when the visit fell due
    // may be gone by now.
    if (on && state == STATE_DUE) checkStartMoveMovieEnabled();
}

void AdCharaController::charaStopEvent(AdChara*)
{
    state = STATE_WAIT;
    setLongFlag(false);
    restartTimer(getWaitSec());
}

bool AdCharaController::touchBegan(const Vec2& p)
{
    // A tap on the showing figure counts as taken even with actions off: it then gets the sparkle
    // but no offer.
    if (!touchEnabled || state != STATE_SHOW || !chara || !chara->isTapAdChara(p)) return false;
    if (host) ParticleController::tapIcon(host, p);
    if (actionEnabled) {
        if (AudioEngineMN* s = InitScene::sound()) s->seAdSpeak();
        cancelShowChara();
        showMoviePop();
    }
    return true;
}

void AdCharaController::cancelShowChara()
{
    // Also drops a visit that is due but has not started. With the long flag cleared, the next
    // wait is the short one.
    if (state == STATE_WAIT) return;
    if (chara) chara->cancelCharaAction();
    state = STATE_WAIT;
    setLongFlag(false);
    restartTimer(getWaitSec());
}

void AdCharaController::showMoviePop()
{
    auto shown = VisitorSupport::showOffer<AdCharaMoviePop>(
        host, Z_AD_POP, TAG_AD_MOVIE_POP, [this](AdCharaMoviePop* pop) {
            pop->resultCallback = [this](MMBasePopup* p, bool acted) { closeMoviePopCallback(p, acted); };
            openPopup = pop;
        });
    // When no offer opens, the close path is run by hand so that CUSTOM_EVENT_GAME_START still
    // goes out.
    if (!shown) closeMoviePopCallback(nullptr, false);
}

void AdCharaController::closeMoviePopCallback(MMBasePopup*, bool acted)
{
    openPopup = nullptr;
    // Only a close that reports acted arms the payment; movieComplete ignores results until then.
    if (acted) moviePending = true;
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_START);
}

void AdCharaController::setLongFlag(bool on)
{
    VisitorSupport::storeLongFlag(&GameDM::isAdCharaTimerLongFlg, &GameDM::setAdCharaTimerLongFlg, on);
}

void AdCharaController::movieComplete(bool watched)
{
    // One result per video started here; a repeat or a stray one pays nothing.
    if (!moviePending) return;
    moviePending = false;
    if (watched) {
        VisitorSupport::payGems(ITEM_NUM_MOVIE_RECOVERY);
        // The flag must be stored before getWaitSec reads it. The tap that led here had already
        // started a short wait, and this replaces it with the long one.
        setLongFlag(true);
        restartTimer(getWaitSec());
        scheduleOnce([this](float) { showGetPopup(); }, GET_POP_DELAY_MOVIE, kGetPopKey);
    }
    // Runs for an unwatched video too, so the music comes back either way.
    if (AudioEngineMN* s = InitScene::sound()) s->resumeBgm();
}

void AdCharaController::showGetPopup()
{
    VisitorSupport::openGetPop(GetPop::SCENE_TYPE_MOVIE);
}
