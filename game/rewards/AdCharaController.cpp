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
#include "game/rewards/GetPopRequest.h"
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
    if (timer) {
        timer->stopTimer();
        timer->remainCallback = nullptr;
        timer->recoveryCallback = nullptr;
    }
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
    RefPtr<AdChara> made(new (std::nothrow) AdChara());
    if (!made || !made->init() || !made->init(1)) return;
    made->stopCallback = [this](AdChara* c) { charaStopEvent(c); };
    host->addChild(made, z, TAG_CHARA);
    chara = made;
}

int AdCharaController::getWaitSec() const
{
    const GameDM* dm = InitScene::store();
    const bool longWait = dm && dm->isAdCharaTimerLongFlg();
    if (DEBUG_AD_CHARA_TIME)
        return static_cast<int>(longWait ? SEC_SHOW_AD_CHARA_DEBUG : SEC_RESHOW_AD_CHARA_DEBUG);
    return static_cast<int>(longWait ? SEC_SHOW_AD_CHARA : SEC_RESHOW_AD_CHARA);
}

void AdCharaController::initTimer()
{
    timer = RefPtr<MMTimeRecovery>(new (std::nothrow) MMTimeRecovery());
    if (!timer) return;
    timer->initTimer(MMTIMER_NO_AD_CHARA);
    timer->remainCallback = [this](MMTimeRecovery* t, int remain) { timerCountCallback(t, remain); };
    timer->recoveryCallback = [this](MMTimeRecovery* t, int count) { timerEventCallback(t, count); };
    const GameDM* dm = InitScene::store();
    if (dm && !dm->isInitPlay(1)) {
        timer->saveNowTime();
        timer->setTimer(getWaitSec(), false, false);
        return;
    }
    timer->setTimer(getWaitSec(), false, true);
}

void AdCharaController::restartTimer(int seconds)
{
    if (!timer) return;
    timer->stopTimer();
    timer->saveNowTime();
    timer->setTimer(seconds, false, false);
}

void AdCharaController::timerCountCallback(MMTimeRecovery*, int) {}

void AdCharaController::timerEventCallback(MMTimeRecovery*, int)
{
    checkStartMoveMovieEnabled();
}

void AdCharaController::checkStartMoveMovieEnabled()
{
    if (timer) timer->stopTimer();
    if (!AdController::checkShowMovie()) {
        restartTimer(static_cast<int>(SEC_RELOAD_AD_CHARA));
        return;
    }
    if (state >= STATE_SHOW) return;
    state = STATE_DUE;
    if (!actionEnabled || !chara) return;
    state = STATE_SHOW;
    chara->startShowChara();
}

void AdCharaController::setActionEnabled(bool on)
{
    actionEnabled = on;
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
    if (state == STATE_WAIT) return;
    if (chara) chara->cancelCharaAction();
    state = STATE_WAIT;
    setLongFlag(false);
    restartTimer(getWaitSec());
}

void AdCharaController::showMoviePop()
{
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_STOP);
    RefPtr<AdCharaMoviePop> pop(new (std::nothrow) AdCharaMoviePop());
    if (!host || !pop || !pop->init()) {
        closeMoviePopCallback(nullptr, false);
        return;
    }
    pop->resultCallback = [this](MMBasePopup* p, bool acted) { closeMoviePopCallback(p, acted); };
    openPopup = pop;
    host->addChild(pop, Z_AD_POP, TAG_AD_MOVIE_POP);
    pop->startShowPopup();
}

void AdCharaController::closeMoviePopCallback(MMBasePopup*, bool acted)
{
    openPopup = nullptr;
    if (acted) moviePending = true;
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_START);
}

void AdCharaController::setLongFlag(bool on)
{
    GameDM* dm = InitScene::store();
    if (!dm || dm->isAdCharaTimerLongFlg() == on) return;
    dm->setAdCharaTimerLongFlg(on);
    // Saved at once, like the timer's start beside it.
    dm->saveGameData();
}

void AdCharaController::movieComplete(bool watched)
{
    // One result per video started here; a repeat or a stray one pays nothing.
    if (!moviePending) return;
    moviePending = false;
    if (watched) {
        if (GameDM* dm = InitScene::store()) {
            dm->addItemGem(ITEM_NUM_MOVIE_RECOVERY);
            dm->saveSubData();
        }
        dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
        setLongFlag(true);
        restartTimer(getWaitSec());
        scheduleOnce([this](float) { showGetPopup(); }, GET_POP_DELAY_MOVIE, kGetPopKey);
    }
    if (AudioEngineMN* s = InitScene::sound()) s->resumeBgm();
}

void AdCharaController::showGetPopup()
{
    GetPopRequest request;
    request.itemType = GetPop::ITEM_TYPE_GEM;
    request.sceneType = GetPop::SCENE_TYPE_MOVIE;
    request.closeKind = GetPopRequest::CLOSE_KIND_GENERAL;
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_GET_OPEN, request.toValue());
}
