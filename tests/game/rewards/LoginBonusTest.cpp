// The daily login bonus: the game day and its distance across the 05:00
// change, clock moves, the year's end and the days the clocks change; the
// streak; and the grant, which changes nothing until the result shows and
// then credits and saves the day once, whatever is killed or saved between.
#include "game/rewards/LoginBonusPop.h"
#include "game/rewards/LoginBonusResultPop.h"
#include "game/rewards/LoginManager.h"

#include "engine/base/Clock.h"
#include "engine/io/Plist.h"
#include "engine/text/Label.h"
#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using testsupport::runSeconds;

namespace {

// Runs under Asia/Tokyo unless a case picks another zone, so an hour such as 05:00 means the same
// moment on whatever machine the tests run.
class LoginBonusTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        // The zone goes in before the base SetUp, so whatever the base builds already runs on
        // Tokyo time.
        savedZone_ = Clock::instance().zone();
        Clock::instance().setZone("Asia/Tokyo");
        GameFixture::SetUp();
    }
    void TearDown() override
    {
        // The clock is a shared instance and GameDayDistance leaves it on Europe/Berlin, so the
        // zone found at the start is put back last, after the base has torn down under the test's
        // zone.
        GameFixture::TearDown();
        Clock::instance().setZone(savedZone_);
    }

    // Epoch seconds of a local time in the current zone.
    static long at(int year, int month, int day, int hour, int minute = 0)
    {
        // The conversion uses the zone set at the moment of the call, so a test that changes zones
        // has to call setZone first.
        LocalTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = hour;
        t.minute = minute;
        return static_cast<long>(Clock::instance().toEpoch(t));
    }

    // Plays an earlier login: time and streak day go through the setters and then to disk, so
    // memory and files agree before the test moves the clock.
    void lastLogin(long t, int days)
    {
        dm().setLoginTimeT(static_cast<time_t>(t));
        dm().setLoginDays(days);
        dm().saveDataAll();
    }

    // Reads the file anew on each call, so it sees what was written and not what dm() holds in
    // memory. A missing file or key gives an empty string, which cannot pass for a stored 0.
    std::string saved(const char* file, const std::string& key) const
    {
        const auto map = plist::readMapFile(dataDir + file);
        return map && map->count(key) ? map->at(key).asString() : "";
    }

    // The calendar as the main screen opens it, on the root scene.
    RefPtr<LoginBonusPop> openCalendar(int day)
    {
        RefPtr<LoginBonusPop> pop = engine::makeRef<LoginBonusPop>();
        if (!pop) return {};
        pop->init(day);
        root->addChild(pop, 1010, 37);
        pop->startShowPopup();
        return pop;
    }

    std::string savedZone_;
};

TEST_F(LoginBonusTest, GameDayDistance)
{
    // Times stay in parts here instead of epoch seconds, because the zone of a case is set only
    // when the loop reaches it.
    struct When {
        int year, month, day, hour, minute;
    };
    struct Case {
        const char* name;
        const char* zone;
        When last;
        When now;
        // Whole game days from last to now, with -1 for a step back across a day change. The day
        // turns at 05:00, so 31 Dec 22:00 to 2 Jan 03:00 is 1: at 03:00 the game day of 1 Jan is
        // still running. Near the change the gap counts too: 10 minutes across 05:00 give 0, 20
        // minutes give 1.
        int distance;
    } cases[] = {
        {"04:30 then 05:30 the same date", "Asia/Tokyo", {2026, 3, 10, 4, 30}, {2026, 3, 10, 5, 30}, 1},
        {"23:00 then 04:00 the next morning", "Asia/Tokyo", {2026, 3, 10, 23, 0}, {2026, 3, 11, 4, 0}, 0},
        {"04:55 then 05:05: within the cool time",
         "Asia/Tokyo",
         {2026, 3, 10, 4, 55},
         {2026, 3, 10, 5, 5},
         0},
        {"04:50 then 05:10", "Asia/Tokyo", {2026, 3, 10, 4, 50}, {2026, 3, 10, 5, 10}, 1},
        {"consecutive days", "Asia/Tokyo", {2026, 3, 10, 12, 0}, {2026, 3, 11, 9, 0}, 1},
        {"a missed day", "Asia/Tokyo", {2026, 3, 10, 12, 0}, {2026, 3, 12, 9, 0}, 2},
        {"31 Dec 22:00 then 1 Jan 22:00", "Asia/Tokyo", {2025, 12, 31, 22, 0}, {2026, 1, 1, 22, 0}, 1},
        {"31 Dec 22:00 then 2 Jan 03:00", "Asia/Tokyo", {2025, 12, 31, 22, 0}, {2026, 1, 2, 3, 0}, 1},
        {"31 Dec then 2 Jan", "Asia/Tokyo", {2025, 12, 31, 12, 0}, {2026, 1, 2, 12, 0}, 2},
        {"30 Dec then 1 Jan", "Asia/Tokyo", {2025, 12, 30, 12, 0}, {2026, 1, 1, 12, 0}, 2},
        {"1 Jan then 1 Jan a year later", "Asia/Tokyo", {2025, 1, 1, 10, 0}, {2026, 1, 1, 10, 0}, 365},
        {"clock set back across 05:00", "Asia/Tokyo", {2026, 3, 10, 5, 30}, {2026, 3, 10, 4, 30}, -1},
        {"clock set back a day", "Asia/Tokyo", {2026, 3, 10, 12, 0}, {2026, 3, 9, 12, 0}, -1},
        // The clocks go forward at 02:00 and back at 03:00; the day still turns at 05:00 on the clock.
        {"spring forward, 04:30", "Europe/Berlin", {2026, 3, 28, 10, 0}, {2026, 3, 29, 4, 30}, 0},
        {"spring forward, 05:10", "Europe/Berlin", {2026, 3, 28, 10, 0}, {2026, 3, 29, 5, 10}, 1},
        {"fall back, 04:59", "Europe/Berlin", {2026, 10, 24, 10, 0}, {2026, 10, 25, 4, 59}, 0},
        {"fall back, 05:00", "Europe/Berlin", {2026, 10, 24, 10, 0}, {2026, 10, 25, 5, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before both at() calls. In Berlin elapsed time alone would mislead: from
        // 10:00 to 05:10 in spring is 18 h 10 min and gives 1, while 10:00 to 04:59 in autumn is
        // 19 h 59 min and gives 0.
        Clock::instance().setZone(c.zone);
        const long last = at(c.last.year, c.last.month, c.last.day, c.last.hour, c.last.minute);
        const long now = at(c.now.year, c.now.month, c.now.day, c.now.hour, c.now.minute);
        EXPECT_EQ(LoginManager::checkLoginContinu(last, now), c.distance);
    }
}

TEST_F(LoginBonusTest, StreakDayDue)
{
    // Noon is far from the 05:00 change, and Tokyo has no clock changes in 2026, so adding 86400
    // lands on the next game day and adding 3600 stays in the same one.
    const long noon = at(2026, 3, 10, 12);
    struct Case {
        const char* name;
        long last;
        int days;
        long now;
        // The streak day to grant, 1 to 7, or 0 for nothing. The stored day is brought into 0 to 7
        // before the step: 99 reads as 7 and wraps to 1, -3 reads as 0 and goes on to 1.
        int due;
    } cases[] = {
        {"first start ever", 0, 0, noon, 1},
        {"a damaged time counts as never", -5, 4, noon, 1},
        {"the next game day", noon, 3, noon + 86400, 4},
        {"day 7, then the next game day", noon, 7, noon + 86400, 1},
        {"a missed day restarts", noon, 3, noon + 2 * 86400, 1},
        {"the same game day", noon, 3, noon + 3600, 0},
        {"the clock set back grants nothing", noon, 3, noon - 86400, 0},
        {"an oversized stored day reads as 7", noon, 99, noon + 86400, 1},
        {"a negative stored day reads as 0", noon, -3, noon + 86400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are overwritten for each case and nothing is granted, so no case depends on
        // the one before.
        dm().setLoginTimeT(static_cast<time_t>(c.last));
        dm().setLoginDays(c.days);
        EXPECT_EQ(LoginManager::dueDay(dm(), c.now), c.due);
    }
}

TEST_F(LoginBonusTest, ClockSetBackAndForwardGrantsTheDueDayOnce)
{
    const long day1 = at(2026, 3, 10, 12);
    lastLogin(day1, 2);
    // Back a week: nothing, and the later login time stays.
    EXPECT_EQ(LoginManager::grantLogin(day1 - 7 * 86400), 0);
    // If the earlier time were stored, putting the clock right again would look like a new game
    // day and pay a second time.
    EXPECT_EQ(static_cast<long>(dm().getLoginTimeT()), day1);
    // Forward to the next game day: the streak goes on, once.
    EXPECT_EQ(LoginManager::grantLogin(day1 + 86400), 3);
    // The stored login is now day1 + 86400. The first call is 1000 seconds later in the same game
    // day, the second two days before it, so neither may grant or touch the streak of 3.
    EXPECT_EQ(LoginManager::grantLogin(day1 + 86400 + 1000), 0);
    EXPECT_EQ(LoginManager::grantLogin(day1 - 86400), 0);
    EXPECT_EQ(dm().getLoginDays(), 3);
}

TEST_F(LoginBonusTest, RewardOfEachDayIsCreditedAndSavedWithTheLogin)
{
    const auto rows = ParamLoader::getLoginBonusParam();
    // The loop reads row day - 1 for days 1 to 7, so a table of another length has to stop the
    // test here.
    ASSERT_EQ(rows.size(), static_cast<size_t>(LOGIN_BONUS_DAY_NUM));
    const long start = at(2026, 3, 10, 12);
    // Stored day 0 with a login at start makes the first grant, one day later, day 1.
    lastLogin(start, 0);
    for (int day = 1; day <= LOGIN_BONUS_DAY_NUM; ++day) {
        SCOPED_TRACE(day);
        const int gems = dm().getItemGem(), medals = dm().getItemMedal();
        // Each grant falls exactly one game day after the last. A larger step would count as a
        // missed day and restart the streak at 1.
        const long when = start + day * 86400L;
        ASSERT_EQ(LoginManager::grantLogin(when), day);
        const auto& row = rows[static_cast<size_t>(day - 1)];
        // Item type 1 pays medals and other types pay gems. Both balances are checked, so a reward
        // that also changes the other one fails.
        EXPECT_EQ(dm().getItemGem(), gems + (row.itemType == 1 ? 0 : row.count));
        EXPECT_EQ(dm().getItemMedal(), medals + (row.itemType == 1 ? row.count : 0));
        // Both maps are on disk at once.
        EXPECT_EQ(saved(GameDM::FILE_GAME, "LoginDays"), std::to_string(day));
        EXPECT_EQ(saved(GameDM::FILE_GAME, "LoginTimeT"), std::to_string(when));
        EXPECT_EQ(saved(GameDM::FILE_SUB, "ItemGem"), std::to_string(dm().getItemGem()));
        EXPECT_EQ(saved(GameDM::FILE_SUB, "ItemMedal"), std::to_string(dm().getItemMedal()));
    }
}

TEST_F(LoginBonusTest, NothingIsStoredBeforeTheResultAndARestartGrantsOnce)
{
    // Counted from the fixture's start time, because the popup and the dueDay calls below go by
    // the running clock. With day 1 stored for yesterday, day 2 is due.
    const long yesterday = static_cast<long>(kStartEpoch) - 86400;
    lastLogin(yesterday, 1);
    // Day 2's reward, gems or medals, whichever the table gives.
    const bool medal = ParamLoader::getLoginBonusParam().at(1).itemType == 1;
    // Asks dm() at each call, so it reads the reloaded balance after each restart.
    auto held = [&] { return medal ? dm().getItemMedal() : dm().getItemGem(); };
    const char* heldKey = medal ? "ItemMedal" : "ItemGem";
    const int gems = held();
    const std::string gameFile = saved(GameDM::FILE_GAME, "LoginTimeT");

    // The calendar is up and its stamp is falling; a background saves every map.
    RefPtr<LoginBonusPop> calendar = openCalendar(2);
    ASSERT_TRUE(calendar);
    // Stops short of the result, which the second calendar below is given 3 seconds to reach.
    runSeconds(1.5);
    dm().saveDataAll();
    EXPECT_EQ(held(), gems);
    EXPECT_EQ(saved(GameDM::FILE_GAME, "LoginTimeT"), gameFile);
    EXPECT_EQ(saved(GameDM::FILE_SUB, heldKey), std::to_string(gems));

    // Killed here: the next start finds the same day due, and grants it once.
    calendar = nullptr;
    startRoot();
    EXPECT_EQ(LoginManager::dueDay(dm(), static_cast<long>(Clock::instance().wallSecondsInt())), 2);
    int results = 0;
    // The listener counts into a local variable by reference, so it must be removed before the
    // test returns.
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        CUSTOM_EVENT_POP_LOGIN_BONUS_RESULT_OPEN, [&results](EventCustom* e) {
            ++results;
            EXPECT_EQ(e->getUserData().asValueVector().at(0).asInt(), 2);
        });
    calendar = openCalendar(2);
    ASSERT_TRUE(calendar);
    runSeconds(3);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(calendar->getParent(), nullptr) << "the calendar is gone once the result is asked for";
    const int credited = held();
    EXPECT_GT(credited, gems);
    // The popup has left the scene but the test's reference keeps it alive, so a second request
    // can be made directly.
    calendar->showResult();
    EXPECT_EQ(results, 1) << "the result is asked for once";

    // Killed after the result: nothing is due any more.
    director->getEventDispatcher()->removeEventListener(listener);
    calendar = nullptr;
    startRoot();
    // After the restart the balance comes from the saved data, so this shows that the credit
    // reached the disk together with the login.
    EXPECT_EQ(held(), credited);
    EXPECT_EQ(LoginManager::dueDay(dm(), static_cast<long>(Clock::instance().wallSecondsInt())), 0);
}

TEST_F(LoginBonusTest, CalendarStampsTheGrantedDaysAndTheResultNamesTheReward)
{
    // Day 3 should give visible stamps on days 1 and 2, a hidden one on day 3 and none on days 4
    // to 7.
    RefPtr<LoginBonusPop> calendar = openCalendar(3);
    ASSERT_TRUE(calendar);
    Sprite* picture = calendar->getPopup();
    ASSERT_NE(picture, nullptr);
    for (int d = 1; d <= LOGIN_BONUS_DAY_NUM; ++d) {
        SCOPED_TRACE(d);
        ASSERT_NE(picture->getChildByTag(d), nullptr) << "the day's cell";
        EXPECT_EQ(picture->getChildByTag(d)->getPosition(), LoginBonusPop::cellPosition(d));
        // Cells and stamps are children of the same picture, so a stamp's tag is its day plus a
        // base that keeps the two apart.
        Node* stamp = picture->getChildByTag(d + LoginBonusPop::TAG_STAMP_BASE);
        EXPECT_EQ(stamp != nullptr, d <= 3);
        if (stamp) {
            EXPECT_EQ(stamp->isVisible(), d < 3) << "today's stamp waits for its fall";
        }
    }
    // The loop compares the cells with cellPosition itself; these two fixed points pin the layout
    // that it returns.
    EXPECT_EQ(LoginBonusPop::cellPosition(1), Vec2(121, 399));
    EXPECT_EQ(LoginBonusPop::cellPosition(7), Vec2(528.5f, 137));

    const auto rows = ParamLoader::getLoginBonusParam();
    RefPtr<LoginBonusResultPop> result = engine::makeRef<LoginBonusResultPop>();
    ASSERT_TRUE(result);
    result->init(2);
    std::string texts;
    // Joins the texts of all labels so the checks do not depend on their order or tags. The bar
    // keeps neighbours apart: labels 1 and 0 would otherwise read as 10.
    for (Node* n : result->getPopup()->getChildren())
        if (auto* label = dynamic_cast<Label*>(n)) texts += label->getString() + "|";
    // Parameter text 2 names the medal and text 1 the gem, chosen by the same item type test as
    // the credit.
    const std::string item = ParamLoader::getParamText(rows[1].itemType == 1 ? 2 : 1);
    EXPECT_NE(texts.find("2"), std::string::npos) << texts;
    EXPECT_NE(texts.find(item), std::string::npos) << texts;
    EXPECT_NE(texts.find(std::to_string(rows[1].count)), std::string::npos) << texts;
}

} // namespace
