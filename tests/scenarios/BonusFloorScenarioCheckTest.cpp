// Checks of a new player's start: the game runs beneath the first login
// calendar (food falls and is saved before the result opens); then a bonus stage shaken to
// leave more than 20 pieces, and the game started again on what it saved
// lays the same number of pieces on the floor.
#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::mainLayer;
using testsupport::scenarioDir;
using testsupport::visibleFood;

std::string savedFood(const std::string& dump)
{
    const json state = testsupport::loadScenarioDump(dump);
    return state["CV_data_sub"].value("FoodNormal", "");
}

TEST(ScenarioCheck, bonus_floor)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.bonus_floor";

    const json calendar = mainLayer("bf_calendar.json");
    ASSERT_TRUE(calendar.is_object());
    EXPECT_EQ(childWithTag(calendar, 37)["class"], "LoginBonusPop") << "the first login calendar";
    EXPECT_TRUE(childWithTag(calendar, 22).is_null()) << "after the help pager";
    EXPECT_EQ(visibleFood(calendar), 0);
    EXPECT_EQ(childWithTag(mainLayer("bf_result.json"), 37)["class"], "LoginBonusResultPop");
    EXPECT_EQ(visibleFood(mainLayer("bf_result.json")), 1) << "a piece fell beneath the calendar";
    EXPECT_EQ(savedFood("bf_calendar_state.json"), "1") << "and was saved";

    const int left = visibleFood(mainLayer("bf_after_bonus.json"));
    EXPECT_GT(left, 20) << "the shakes drop pieces past the floor's limit";
    EXPECT_EQ(savedFood("bf_after_bonus_state.json"), std::to_string(left));
    EXPECT_EQ(visibleFood(mainLayer("bf_again.json")), left) << "the same pieces after the restart";
}

} // namespace
