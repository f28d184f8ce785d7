// Checks of the login bonus scenario: a returning player's calendar across
// the year's end (streak day 3 after day 2 on 30 December), its stamps, the
// result and the game running after it, nothing on a return the same game
// day, day 4 on the next, and both rewards in the state files.
#include "engine/io/Plist.h"
#include "game/frame/GameDM.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using testsupport::mainLayer;
using testsupport::mapValue;

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

// The popup picture of the login popup (tag 37): backdrop 300, picture 301.
json loginPicture(const json& main)
{
    return childWithTag(childWithTag(childWithTag(main, 37), 300), 301);
}

std::string texts(const json& node)
{
    std::string all = node.value("text", "");
    for (const auto& c : node["children"])
        all += "|" + texts(c);
    return all;
}

TEST(ScenarioCheck, login_bonus)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.login_bonus";

    const json calendar = mainLayer("login_calendar.json");
    ASSERT_TRUE(calendar.is_object()) << "the start tap did not reach the main screen";
    EXPECT_TRUE(childWithTag(calendar, 12).is_null()) << "a returning player gets no opening";
    ASSERT_EQ(childWithTag(calendar, 37)["class"], "LoginBonusPop");
    const json cells = loginPicture(calendar);
    for (int day = 1; day <= 7; ++day)
        EXPECT_FALSE(childWithTag(cells, day).is_null()) << "cell " << day;
    EXPECT_FALSE(childWithTag(cells, 15).is_null()) << "day 1 stamped";
    EXPECT_FALSE(childWithTag(cells, 16).is_null()) << "day 2 stamped";
    EXPECT_FALSE(childWithTag(cells, 17).is_null()) << "today, day 3, across the year's end";
    EXPECT_TRUE(childWithTag(cells, 18).is_null());

    const json result = mainLayer("login_result.json");
    ASSERT_EQ(childWithTag(result, 37)["class"], "LoginBonusResultPop");
    EXPECT_NE(texts(loginPicture(result)).find("3"), std::string::npos) << texts(loginPicture(result));

    EXPECT_TRUE(childWithTag(mainLayer("login_running.json"), 37).is_null()) << "the result closed";
    EXPECT_TRUE(childWithTag(mainLayer("login_same_day.json"), 37).is_null()) << "the same game day";

    const json next = mainLayer("login_next_calendar.json");
    ASSERT_EQ(childWithTag(next, 37)["class"], "LoginBonusPop") << "the next game day, on the return";
    EXPECT_FALSE(childWithTag(loginPicture(next), 18).is_null()) << "day 4";
    EXPECT_TRUE(childWithTag(mainLayer("login_next_running.json"), 37).is_null());

    // Day 3 gave 2 gems, day 4 200 medals (db_login_bonus_param); each once.
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "LoginDays"), "4");
    EXPECT_GE(std::stoll(mapValue(GameDM::FILE_GAME, "LoginTimeT")), 1767225600LL + 86400);
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemGem"), "14");
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemMedal"), "200");

    const json missing = testsupport::loadScenarioDump("login_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

} // namespace
