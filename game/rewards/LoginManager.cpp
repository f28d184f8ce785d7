#include "game/rewards/LoginManager.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"

#include <algorithm>
#include <chrono>

bool LoginManager::init()
{
    return engine::Layer::init();
}

long LoginManager::gameDay(long t)
{
    // The calendar date of the wall clock, not of t minus five hours: on a
    // day the clocks change, the game day still turns at 05:00 on the clock.
    const engine::LocalTime lt = engine::Clock::instance().localTime(t);
    const std::chrono::year_month_day date{std::chrono::year(lt.year),
                                           std::chrono::month(static_cast<unsigned>(lt.month)),
                                           std::chrono::day(static_cast<unsigned>(lt.day))};
    long day = std::chrono::sys_days(date).time_since_epoch().count();
    if (lt.hour < HOUE_DATE_CHANGE) --day;
    return day;
}

int LoginManager::checkLoginContinu(long last, long now)
{
    const long elapsed = now - last;
    if (elapsed >= 0 && elapsed < SEC_DATE_CHANGE_COOL_TIME) return 0;
    const long days = gameDay(now) - gameDay(last);
    // Far beyond any streak either way; keeps the result an int.
    constexpr long kFar = 100000;
    return static_cast<int>(std::clamp(days, -kFar, kFar));
}

int LoginManager::dueDay(const GameDM& dm, long now)
{
    const long last = static_cast<long>(dm.getLoginTimeT());
    if (last <= 0) return 1;
    const int distance = checkLoginContinu(last, now);
    if (distance <= 0) return 0;
    const int days = dm.getLoginDays();
    if (distance > 1) return 1;
    return days < LOGIN_BONUS_DAY_NUM ? days + 1 : 1;
}

int LoginManager::checkLogin()
{
    GameDM* dm = InitScene::store();
    if (!dm) return 0;
    return dueDay(*dm, static_cast<long>(engine::Clock::instance().wallSecondsInt()));
}

void LoginManager::saveBonusItem(int day)
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    const auto rows = ParamLoader::getLoginBonusParam();
    if (day < 1 || static_cast<size_t>(day) > rows.size()) {
        engine::Log::error("login", "the login table has no row for day " + std::to_string(day));
        return;
    }
    const ParamLoader::KEY_LOGIN_BONUS_PARAM& row = rows[static_cast<size_t>(day - 1)];
    if (row.itemType == 1)
        dm->addItemMedal(row.count);
    else
        dm->addItemGem(row.count);
}

int LoginManager::grantLogin(long when)
{
    GameDM* dm = InitScene::store();
    if (!dm) return 0;
    const int day = dueDay(*dm, when);
    if (day == 0) return 0;
    dm->setLoginTimeT(static_cast<time_t>(when));
    dm->setLoginDays(day);
    saveBonusItem(day);
    // The sub map holds the bonus and a copy of the record: one save pays and
    // marks the day. The settings copy follows; a kill before it is read
    // through the copy, so the day is neither lost nor paid twice.
    dm->saveSubData();
    dm->saveGameData();
    // The menu's gem balloon shows the reward, as after every other grant.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
    return day;
}
