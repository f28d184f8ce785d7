// Checks of an evolution played through: stage 2's first story opened after
// the evolution popup, and its close recorded it for the book and the stage,
// counted the evolution and left nothing owed.
#include "game/frame/GameDM.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testsupport::childWithTag;
using testsupport::mainLayer;
using testsupport::mapValue;
using testsupport::scenarioDir;

TEST(ScenarioCheck, new_stage_story)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.new_stage_story";
    const auto main = mainLayer("new_stage_story_main.json");
    ASSERT_TRUE(main.is_object());
    EXPECT_TRUE(childWithTag(main, 12).is_null()) << "the story has closed";
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "CharaStageNow"), "2");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "EvolutionCount"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "FirstStoryOwed"), "0");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "UnlockStoryNow"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "UnlockStory02"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DataStoryUnlock02"), "0") << "reached, not bought";
}

} // namespace
