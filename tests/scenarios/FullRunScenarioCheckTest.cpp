// Checks of a new player's whole game: three runs, the branching question
// answered 1, 2 and 3, their endings, the true ending and the opening that
// follows, with the gacha, the special food, the shop, a visitor and the login
// days on the way. The state files are dumped as saved on disk at each step
// and checked there: the stage, the endings recorded, the clear medals paid
// once per ending (once for the last pair), the outfits released and the
// collection book's entries.
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::loadScenarioDump;
using testsupport::scenarioDir;

struct Saved {
    json main, sub, game;
};

Saved saved(const std::string& name)
{
    const json all = loadScenarioDump(name + "_state.json");
    if (!all.is_object()) return {};
    return {all.value(GameDM::FILE_MAIN, json::object()), all.value(GameDM::FILE_SUB, json::object()),
            all.value(GameDM::FILE_GAME, json::object())};
}

int num(const json& map, const char* key)
{
    return map.is_object() && map.contains(key) ? std::stoi(map[key].get<std::string>()) : -1;
}

json sceneLayer(const std::string& dump)
{
    const json tree = loadScenarioDump(dump);
    if (!tree.is_array() || tree.empty()) return json();
    const json& kids = tree.back()["children"];
    return kids.empty() ? json() : kids.front();
}

json at(json node, std::initializer_list<int> tags)
{
    for (int t : tags) {
        if (!node.is_object()) return json();
        node = childWithTag(node, t);
    }
    return node;
}

// Which answers of the branching question show the stamp of a seen ending.
std::string stamps(const std::string& fork)
{
    const json question = at(sceneLayer(fork + "_question.json"), {14, 5, 300, 301});
    std::string out;
    for (int answer = 1; answer <= STAGE_EX; ++answer)
        out += at(question, {answer + 1, 5}).value("visible", false) ? 'x' : '.';
    return out;
}

TEST(ScenarioCheck, full_run)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.full_run";

    // On the way, in run 1: the gacha's free play pays its ball; the shop's
    // video pays gems.
    const Saved beforeGacha = saved("fr_before_gacha");
    const Saved afterGacha = saved("fr_after_gacha");
    EXPECT_EQ(num(beforeGacha.sub, "ItemMedal"), 0);
    EXPECT_GT(num(afterGacha.sub, "ItemMedal"), 0) << "the gacha's ball";
    const int gachaMedals = num(afterGacha.sub, "ItemMedal");
    EXPECT_EQ(num(saved("fr_before_shop").sub, "Experience"), 240) << "three treats of the special food";
    EXPECT_GT(num(saved("fr_after_shop").sub, "ItemGem"), num(saved("fr_before_shop").sub, "ItemGem"));

    // The three answers in turn: each question shows the endings seen before.
    EXPECT_EQ(stamps("fr_fork1"), "...");
    EXPECT_EQ(stamps("fr_fork2"), "x..");
    EXPECT_EQ(stamps("fr_fork3"), "xx.");

    struct Ending {
        const char* name;
        int complete; // the endings recorded, one bit each
        int medals;   // the clear rewards paid so far
        int dress;    // the outfits released
    };
    const Ending endings[] = {
        {"fr_end1", 1, CLEAR_MEDAL_NUM, 24},
        {"fr_end2", 3, 2 * CLEAR_MEDAL_NUM, 24},
        // the third ending and the true ending pay one reward together
        {"fr_end4", 15, 3 * CLEAR_MEDAL_NUM, 56},
    };
    // Medals of the login days before runs 2 and 3, by what they added.
    auto loginMedals = [](int run) {
        const std::string n = "fr_run" + std::to_string(run);
        return num(saved(n + "_login").sub, "ItemMedal") - num(saved(n + "_before_login").sub, "ItemMedal");
    };
    int paidByLogin = 0;
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        if (std::string(e.name) == "fr_end2") paidByLogin = loginMedals(2);
        if (std::string(e.name) == "fr_end4") paidByLogin = loginMedals(2) + loginMedals(3);
        const json reward = childWithTag(sceneLayer(std::string(e.name) + "_reward.json"), 4);
        EXPECT_EQ(reward["class"], "ClearGetPop");
        const json next = sceneLayer(std::string(e.name) + "_new_run.json");
        ASSERT_EQ(next.value("class", ""), "MainLayer");
        EXPECT_EQ(childWithTag(next, 12)["class"], "StoryController") << "the next run opens with its story";

        const Saved s = saved(e.name);
        EXPECT_EQ(num(s.main, "CharaStageNow"), 1) << "back to the opening";
        EXPECT_EQ(num(s.main, "CharaComplete"), e.complete);
        EXPECT_EQ(num(s.sub, "Experience"), 0);
        EXPECT_EQ(num(s.sub, "ClearPending"), 0);
        EXPECT_EQ(num(s.sub, "ItemMedal"), gachaMedals + paidByLogin + e.medals) << "each reward paid once";
        EXPECT_EQ(num(s.game, "DressUnlock01"), e.dress);
        EXPECT_EQ(num(s.game, "DataCompleteNew"), e.complete) << "the book's ending entries";
        EXPECT_EQ(num(s.game, "DataForkNew"), 1);
    }

    // The login days: the first play, then two consecutive game days.
    EXPECT_EQ(num(saved("fr_end1").game, "LoginDays"), 1);
    EXPECT_EQ(num(saved("fr_run2_login").game, "LoginDays"), 2);
    EXPECT_EQ(num(saved("fr_run3_login").game, "LoginDays"), 3);
    EXPECT_GT(num(saved("fr_run2_login").sub, "ItemGem") + num(saved("fr_run2_login").sub, "ItemMedal"),
              num(saved("fr_run2_before_login").sub, "ItemGem") +
                  num(saved("fr_run2_before_login").sub, "ItemMedal"))
        << "the second day's bonus";

    // The visitor's video paid its gems once.
    const json visiting = sceneLayer("fr_run2_visitor.json");
    EXPECT_FALSE(childWithTag(visiting, 10).is_null());
    EXPECT_EQ(num(saved("fr_run2_visited").sub, "ItemGem") - num(saved("fr_run2_visitor").sub, "ItemGem"),
              ITEM_NUM_MOVIE_RECOVERY);

    const json calls = loadScenarioDump("fr_calls.json");
    int shown = 0;
    for (const auto& c : calls)
        if (c.value("service", "") == "video" && c.value("call", "") == "show") ++shown;
    EXPECT_EQ(shown, 3) << "the refill, the shop and the visitor";

    const json missing = loadScenarioDump("fr_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

} // namespace
