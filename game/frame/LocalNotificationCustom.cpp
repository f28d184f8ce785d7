/*
 * Schedules and cancels two local notifications, one for the special food stock and one for the
 * gacha, each addressed by an id, a key and a tag. Cancelling must pass the same three values as
 * scheduling. The food delay comes from the store held by the root scene, while the gacha delay
 * comes from constants alone.
 */
#include "game/frame/LocalNotificationCustom.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/LocalNotificationModule.h"
#include "game/frame/ParamLoader.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int TEXT_SP_FOOD_FULL = 86;
constexpr int TEXT_GACHA_READY = 87;

long long spFoodRecoverDelay(int secondsToNext, int foodSpecial)
{
    const long long missing = MAX_FOOD_SPECIAL - foodSpecial;
    const long long interval = RECOVERY_TIME_ESA_L_LIMITED ? RECOVERY_TIME_ESA_L_LIMITED_TIME
                                                           : static_cast<long long>(SEC_SP_ESA_TIME);
    // The first missing unit takes secondsToNext and each further one a full interval: with 3
    // missing, 100 s to the next and an interval of 600 s, the result is 100 + 2 * 600 = 1300 s.
    // At least one unit must be missing, which the caller checks.
    return secondsToNext + (missing - 1) * interval;
}

} // namespace

void LocalNotificationCustom::setSpFoodRecover(int secondsToNext)
{
    // Comes before the early returns, so that a full stock or a missing store leaves no outdated
    // notification pending.
    cancelExpLarge();
    GameDM* dm = InitScene::sharedInstance()->gameDM.get();
    if (!dm) return;
    const int stock = dm->getFoodSpecial();
    if (stock >= MAX_FOOD_SPECIAL) return;
    // Computed in long long and capped at INT_MAX, so the cast to int below cannot overflow.
    const long long delay = std::min<long long>(spFoodRecoverDelay(secondsToNext, stock), INT_MAX);
    LocalNotificationModule::setLocalNotification(
        static_cast<int>(delay), ParamLoader::getParamText(TEXT_SP_FOOD_FULL), LOCAL_NOTIF_ID_EXP_LARGE,
        LOCAL_NOTIF_KEY, LOCAL_NOTIF_TAG_EXP_LARGE);
}

void LocalNotificationCustom::setLocalNotificationGacha()
{
    const int seconds =
        RECOVERY_TIME_GACHA_EVENT_LIMITED ? HOUR_GACHA_RCOVER_DEBUG : HOUR_GACHA_RCOVER * 3600;
    LocalNotificationModule::setLocalNotification(seconds, ParamLoader::getParamText(TEXT_GACHA_READY),
                                                  LOCAL_NOTIF_ID_GACHA, LOCAL_NOTIF_KEY,
                                                  LOCAL_NOTIF_TAG_ID_GACHA);
}

// Shares its id, key and tag with the food notification, so cancelExpLarge and setSpFoodRecover
// cancel this one too.
void LocalNotificationCustom::setLocalNotificationChara(int seconds, const std::string& text)
{
    LocalNotificationModule::setLocalNotification(seconds, text, LOCAL_NOTIF_ID_EXP_LARGE, LOCAL_NOTIF_KEY,
                                                  LOCAL_NOTIF_TAG_EXP_LARGE);
}

void LocalNotificationCustom::cancelExpLarge()
{
    LocalNotificationModule::cancelLocalNotification(LOCAL_NOTIF_ID_EXP_LARGE, LOCAL_NOTIF_KEY,
                                                     LOCAL_NOTIF_TAG_EXP_LARGE);
}

void LocalNotificationCustom::canceGacha()
{
    LocalNotificationModule::cancelLocalNotification(LOCAL_NOTIF_ID_GACHA, LOCAL_NOTIF_KEY,
                                                     LOCAL_NOTIF_TAG_ID_GACHA);
}

void LocalNotificationCustom::cancelAll()
{
    cancelExpLarge();
    canceGacha();
}
