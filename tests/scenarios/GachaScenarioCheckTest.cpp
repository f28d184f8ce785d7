// Checks of the gacha scenario: the menu's gacha button with its badge, the
// gacha scene idle, during the shake and with the result popup, the video
// play from the popup, the return to a new main screen with the countdown
// balloon, and the state files: the free play spent, one video play spent,
// two prizes of the table paid, the interval started at the free play.
#include "engine/io/Plist.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::mapValue;
using testsupport::topLayer;

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

constexpr double kStart = 1767225600;

// The first layer of the running scene with that class in a tree dump.

bool visible(const json& node)
{
    return node.is_object() && node.value("visible", false);
}

// (medals, gems) of every pair of prize rows.
std::set<std::pair<int, int>> twoPrizeTotals()
{
    std::vector<std::pair<int, int>> rows;
    std::ifstream in(std::string(AMBREVALE_SOURCE_DIR) + "/assets/tables/db_gacha_param");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream cols(line);
        std::string rank, name, weight, type, count;
        if (!std::getline(cols, rank, '\t') || !std::getline(cols, name, '\t') ||
            !std::getline(cols, weight, '\t') || !std::getline(cols, type, '\t') ||
            !std::getline(cols, count))
            continue;
        const int n = std::stoi(count);
        rows.push_back(std::stoi(type) == 1 ? std::make_pair(n, 0) : std::make_pair(0, n));
    }
    std::set<std::pair<int, int>> totals;
    for (const auto& a : rows)
        for (const auto& b : rows)
            totals.insert({a.first + b.first, a.second + b.second});
    return totals;
}

} // namespace

TEST(ScenarioCheck, gacha)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.gacha";

    const json main = topLayer("gacha_main.json", "MainLayer");
    ASSERT_TRUE(main.is_object()) << "the new player did not reach the main screen";
    const json menuButton = childWithTag(childWithTag(main, 3), 1);
    EXPECT_EQ(menuButton["class"], "GachaButton");
    EXPECT_TRUE(visible(childWithTag(childWithTag(menuButton, 1), 2))) << "the badge: the free play is ready";
    EXPECT_FALSE(visible(childWithTag(menuButton, 0))) << "no countdown balloon";

    const json idle = topLayer("gacha_idle.json", "GachaLayer");
    ASSERT_TRUE(idle.is_object()) << "the gacha button did not open the gacha";
    EXPECT_EQ(childWithTag(idle, 0)["class"], "GachaMachine");
    EXPECT_TRUE(visible(childWithTag(idle, 1)));
    EXPECT_TRUE(visible(childWithTag(idle, 2)));

    const json shake = topLayer("gacha_shake.json", "GachaLayer");
    EXPECT_FALSE(visible(childWithTag(shake, 1))) << "the play button hides during the play";
    EXPECT_FALSE(visible(childWithTag(shake, 2)));
    EXPECT_TRUE(childWithTag(shake, 3).is_null()) << "no result before the reveal";

    EXPECT_EQ(childWithTag(topLayer("gacha_result.json", "GachaLayer"), 3)["class"], "GachaResultPop");
    const json video = topLayer("gacha_video.json", "GachaLayer");
    EXPECT_FALSE(visible(childWithTag(video, 1))) << "the scene waits for the video";
    const json videoPlay = topLayer("gacha_video_play.json", "GachaLayer");
    EXPECT_TRUE(childWithTag(videoPlay, 3).is_null());
    EXPECT_FALSE(visible(childWithTag(videoPlay, 1))) << "the watched video started a play";
    EXPECT_EQ(childWithTag(topLayer("gacha_result2.json", "GachaLayer"), 3)["class"], "GachaResultPop");
    const json closed = topLayer("gacha_closed.json", "GachaLayer");
    EXPECT_TRUE(childWithTag(closed, 3).is_null());
    EXPECT_TRUE(visible(childWithTag(closed, 1)));

    const json back = topLayer("gacha_back.json", "MainLayer");
    ASSERT_TRUE(back.is_object()) << "the return button did not build a new main screen";
    const json backButton = childWithTag(childWithTag(back, 3), 1);
    EXPECT_FALSE(visible(childWithTag(childWithTag(backButton, 1), 2)));
    EXPECT_TRUE(visible(childWithTag(backButton, 0))) << "the countdown to the next free play";

    // The state files.
    EXPECT_EQ(mapValue("CV_data_game", "GachaEnable"), "0");
    EXPECT_EQ(mapValue("CV_data_game", "GachaMovieCount"), "1");
    // A new player's 5 gems and the first day's login bonus (1 gem) come first.
    const std::pair<int, int> paid(std::stoi(mapValue("CV_data_sub", "ItemMedal")),
                                   std::stoi(mapValue("CV_data_sub", "ItemGem")) - 5 - 1);
    EXPECT_TRUE(twoPrizeTotals().count(paid))
        << "two prizes: " << paid.first << " medals, " << paid.second << " gems";
    const auto store = engine::plist::readMapFile(scenarioDir() + "/data/UserDefault.plist");
    ASSERT_TRUE(store && store->count("TimeNo7"));
    const double start = store->at("TimeNo7").asDouble();
    EXPECT_GT(start, kStart);
    EXPECT_LT(start, kStart + 60) << "the interval starts at the free play";

    int shows = 0, notifications = 0;
    for (const auto& call : testsupport::loadScenarioDump("gacha_calls.json")) {
        if (call.value("service", "") == "video" && call.value("call", "") == "show") ++shows;
        if (call.value("service", "") == "notifications" && call.value("call", "") == "schedule" &&
            call["args"].size() > 1 && call["args"][1] == "10800")
            ++notifications;
    }
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(testsupport::loadScenarioDump("gacha_missing.json"), json::array());
}
