/*
 * Drives a visitor's wait timer, its long-wait flag and its gem payment, working on the game data
 * that InitScene hands out and telling other parts through custom events. The timer belongs to the
 * caller; these steps only set it up, start it again or silence it. Without a store the flag reads
 * as false and nothing is saved, but the events still go out.
 */
#include "game/rewards/VisitorSupport.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/GetPopRequest.h"

#include <utility>

using namespace engine;

void VisitorSupport::startTimer(RefPtr<MMTimeRecovery>& timer, int timerNo, int waitSec,
                                TimerRemainCallback remain, TimerRecoveryCallback recovery)
{
    timer = engine::makeRef<MMTimeRecovery>();
    if (!timer) return;
    timer->initTimer(timerNo);
    timer->remainCallback = std::move(remain);
    timer->recoveryCallback = std::move(recovery);
    const GameDM* dm = InitScene::store();
    // Without a store the timer takes the path of a game already begun, and no new start is
    // written.
    if (dm && !dm->isInitPlay(1)) {
        timer->saveNowTime();
        timer->setTimer(waitSec, false, false);
        return;
    }
    timer->setTimer(waitSec, false, true);
}

void VisitorSupport::restartTimer(MMTimeRecovery* timer, int seconds, bool checkNow)
{
    if (!timer) return;
    timer->stopTimer();
    // The new start is stored before the timer is set, so the wait does not count from the old
    // one.
    timer->saveNowTime();
    timer->setTimer(seconds, false, checkNow);
}

void VisitorSupport::releaseTimer(MMTimeRecovery* timer)
{
    if (!timer) return;
    timer->stopTimer();
    // Dropping both callbacks matters even after the stop: another holder may keep the timer alive
    // longer than its owner.
    timer->remainCallback = nullptr;
    timer->recoveryCallback = nullptr;
}

bool VisitorSupport::isLongWait(LongFlagGetter isLong)
{
    const GameDM* dm = InitScene::store();
    return dm && (dm->*isLong)();
}

void VisitorSupport::storeLongFlag(LongFlagGetter isLong, LongFlagSetter setLong, bool on)
{
    GameDM* dm = InitScene::store();
    // An unchanged flag costs no write, so this may be called again with the same value.
    if (!dm || (dm->*isLong)() == on) return;
    (dm->*setLong)(on);
    dm->saveGameData();
}

void VisitorSupport::payGems(int amount)
{
    if (GameDM* dm = InitScene::store()) {
        dm->addItemGem(amount);
        dm->saveSubData();
    }
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
}

void VisitorSupport::stopGame()
{
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_STOP);
}

void VisitorSupport::openGetPop(int sceneType)
{
    GetPopRequest request;
    request.itemType = GetPop::ITEM_TYPE_GEM;
    request.sceneType = sceneType;
    request.closeKind = GetPopRequest::CLOSE_KIND_GENERAL;
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_GET_OPEN,
                                                                       request.toValue());
}
