// Checks of the main road: a new player's stories in their order, the help
// pager on the first play, food on the floor and fed by sliding, the food
// caught up after time away, the evolution to stage 2 with its popup, and
// the state files that the road leaves.
#include "engine/io/Plist.h"
#include "game/frame/GameDM.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using testsupport::mainLayer;
using testsupport::mapValue;
using testsupport::visibleFood;

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

// The main layer of the running scene in a tree dump.

// Pieces of food lying visible on the floor: the food layers whose sprite shows.

TEST(ScenarioCheck, main_road)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.main_road";

    const json opening = mainLayer("road_opening.json");
    ASSERT_TRUE(opening.is_object()) << "the start tap did not reach the main screen";
    EXPECT_EQ(childWithTag(opening, 12)["class"], "StoryController");

    EXPECT_EQ(childWithTag(mainLayer("road_story1.json"), 12)["class"], "StoryController")
        << "stage 1's first story follows the opening";
    const json help = mainLayer("road_help.json");
    EXPECT_TRUE(childWithTag(help, 12).is_null());
    EXPECT_EQ(childWithTag(help, 22)["class"], "HelpPop") << "the help opens by itself on the first play";

    const json running = mainLayer("road_running.json");
    EXPECT_TRUE(childWithTag(running, 22).is_null());
    EXPECT_TRUE(childWithTag(running, 12).is_null());

    EXPECT_EQ(visibleFood(mainLayer("road_floor.json")), 20) << "one piece per 2.5 s, at most 20";
    EXPECT_EQ(childWithTag(mainLayer("road_story2.json"), 12)["class"], "StoryController")
        << "the half mark opens the second story";
    EXPECT_TRUE(childWithTag(mainLayer("road_after_story2.json"), 12).is_null());
    EXPECT_EQ(visibleFood(mainLayer("road_caught_up.json")), 20) << "a minute away fills the floor";

    const json flash = mainLayer("road_flash.json");
    EXPECT_FALSE(childWithTag(flash, 18).is_null()) << "the evolution flash";
    const json evolution = mainLayer("road_evolution.json");
    EXPECT_EQ(childWithTag(evolution, 24)["class"], "EvolutionPop");
    EXPECT_EQ(childWithTag(childWithTag(evolution, 0), 10)["picture"], "bg_main_02_back.png");
    EXPECT_EQ(childWithTag(mainLayer("road_stage2_story.json"), 12)["class"], "StoryController")
        << "the evolution popup's close opens stage 2's first story";

    const json stage2 = mainLayer("road_stage2.json");
    EXPECT_TRUE(childWithTag(stage2, 12).is_null());
    EXPECT_TRUE(childWithTag(stage2, 24).is_null());

    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "CharaStageNow"), "2");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "EvolutionCount"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "Experience"), "0");
    const int floor = std::stoi(mapValue(GameDM::FILE_SUB, "FoodNormal"));
    EXPECT_GE(floor, 0);
    EXPECT_LE(floor, 20);

    const json missing = testsupport::loadScenarioDump("road_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

} // namespace
