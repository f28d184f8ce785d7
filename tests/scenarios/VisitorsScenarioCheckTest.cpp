// Checks of the info visitor's visit from a returning player's state files:
// it stays away while no video is ready, walks in once one is, stands at
// its place, its offer opens at the tap and goes with the video, the gems
// of the watched video are paid and saved with the long wait, the item
// popup opens and closes, and the game runs again (food falls).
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

// Entry 0 (walking) or 1 (idle) of the info figure that is not parked off
// screen at the left; null when every figure is parked.
json infoFigure(const json& main, int entry)
{
    for (const auto& c : main["children"]) {
        if (c["tag"] != 5010 || c["children"].size() < 2) continue;
        if (c["children"][0].value("x", 0.0) > -150) return c["children"][entry];
    }
    return json();
}

TEST(ScenarioCheck, visitors)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.visitors";

    const json noVideo = mainLayer("visitors_no_video.json");
    ASSERT_TRUE(noVideo.is_object()) << "the start tap did not reach the main screen";
    EXPECT_EQ(childWithTag(noVideo, 10)["class"], "InfoCharaController");
    EXPECT_EQ(childWithTag(noVideo, 11)["class"], "AdCharaController");
    EXPECT_TRUE(infoFigure(noVideo, 0).is_null()) << "no video: every figure stays parked";

    EXPECT_TRUE(infoFigure(mainLayer("visitors_loaded.json"), 0).is_null())
        << "a video that loads does not bring it while the game started without one";
    const json idle = infoFigure(mainLayer("visitors_standing.json"), 1);
    ASSERT_TRUE(idle.is_object()) << "the game started again with a video brings the visitor in";
    EXPECT_TRUE(idle["visible"].get<bool>());
    EXPECT_NEAR(idle["x"].get<double>(), 751.5 / 2 - 187, 0.5);
    EXPECT_NEAR(idle["y"].get<double>(), 1336.0 / 2 - 366, 0.5);

    EXPECT_EQ(childWithTag(mainLayer("visitors_offer.json"), 5120)["class"], "InfoMoviePop");
    const json video = mainLayer("visitors_video.json");
    EXPECT_TRUE(childWithTag(video, 5120).is_null()) << "the offer goes when the video starts";
    EXPECT_EQ(childWithTag(mainLayer("visitors_item.json"), 33)["class"], "GetPop");

    const json running = mainLayer("visitors_running.json");
    EXPECT_TRUE(childWithTag(running, 33).is_null());
    EXPECT_GT(visibleFood(mainLayer("visitors_later.json")), visibleFood(running)) << "the game runs again";

    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemGem"), "8") << "5 + 3 for the video, saved";
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "InfoTimerLongFlg"), "1") << "the next visit waits the long time";

    int shows = 0;
    for (const auto& c : testsupport::loadScenarioDump("visitors_calls.json"))
        if (c.value("service", "") == "video" && c.value("call", "") == "show") ++shows;
    EXPECT_EQ(shows, 1);
    const json missing = testsupport::loadScenarioDump("visitors_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

} // namespace
