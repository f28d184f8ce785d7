// Checks of the special food and the gem shop played from a new player's
// start: the refill popup once the stock is empty, the refill by video and
// its item-received popup, the shop opened from the menu's balloon, and the
// state files after a video in the shop, which sells nothing.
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

TEST(ScenarioCheck, special_food_shop)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.special_food_shop";

    const json start = mainLayer("sf_start.json");
    ASSERT_TRUE(start.is_object());
    EXPECT_EQ(childWithTag(childWithTag(start, 3), 0)["class"], "ExpLargeButton");
    EXPECT_EQ(childWithTag(childWithTag(start, 3), 2)["class"], "ShopButton");

    EXPECT_EQ(childWithTag(childWithTag(mainLayer("sf_empty.json"), 19), 0)["class"], "ExpLRecoverPop")
        << "the last treat opens the refill popup";
    const json refilled = childWithTag(mainLayer("sf_refilled.json"), 19);
    EXPECT_TRUE(childWithTag(refilled, 0).is_null()) << "the refill popup goes after the video";
    EXPECT_EQ(childWithTag(refilled, 1)["class"], "GetPop");
    EXPECT_TRUE(childWithTag(childWithTag(mainLayer("sf_after.json"), 19), 1).is_null());

    EXPECT_EQ(childWithTag(mainLayer("shop_open.json"), 25)["class"], "ShopPopup");
    EXPECT_EQ(childWithTag(mainLayer("shop_video.json"), 33)["class"], "GetPop") << "the shop video's reward";
    const json picture = childWithTag(childWithTag(childWithTag(mainLayer("shop_open.json"), 25), 300), 301);
    for (int row : {2, 3, 4, 5, 7, 8, 9, 10})
        EXPECT_TRUE(childWithTag(picture, row).is_null()) << "no pack row " << row;
    EXPECT_TRUE(childWithTag(mainLayer("shop_closed.json"), 25).is_null());

    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "FoodSpecial"), "3") << "refilled by the video";
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemGem"), "9")
        << "5 to start, 1 from the first login bonus, 3 by video";
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "MovieAdEnable01"), "0") << "the shop video rests";

    const json missing = testsupport::loadScenarioDump("shop_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

} // namespace
