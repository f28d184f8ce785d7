// Checks of a run's end: the branching question after stage 8 (no stamps on
// a first run, the answer changed once), the extra stage's ending, the end
// picture that waits before a tap counts, the clear reward, the petting
// result with one paid share, the opening of the next run, and the state
// files: back at stage 1, the ending and the branch recorded, the medals
// paid once and the ending's outfits released. The true-ending scenario
// checks the step from the last normal ending into the true ending.
#include "engine/io/Plist.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using testsupport::mapValue;

// The first day's login bonus, taken after the help pager of the first play.
constexpr int kFirstLoginGems = 1;

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

// The layer of the running scene in a tree dump.
json sceneLayer(const std::string& dump)
{
    const json tree = testsupport::loadScenarioDump(dump);
    if (!tree.is_array() || tree.empty()) return json();
    const json& kids = tree.back()["children"];
    return kids.empty() ? json() : kids.front();
}

// The node at a path of tags below node.
json at(json node, std::initializer_list<int> tags)
{
    for (int t : tags) {
        if (!node.is_object()) return json();
        node = childWithTag(node, t);
    }
    return node;
}

bool hasText(const json& node, const std::string& text)
{
    if (!node.is_object()) return false;
    if (node.value("text", "") == text) return true;
    for (const auto& c : node["children"])
        if (hasText(c, text)) return true;
    return false;
}

int countClass(const json& node, const std::string& cls)
{
    int n = 0;
    for (const auto& c : node["children"])
        if (c.value("class", "") == cls) ++n;
    return n;
}

// The road from the end picture to the next run's opening, for one ending.
void checkEndingRoad(const std::string& prefix, int ending)
{
    const json story = sceneLayer(prefix + "_story.json");
    ASSERT_EQ(story.value("class", ""), "EndingController") << prefix;
    EXPECT_EQ(childWithTag(story, 2)["class"], "StoryController") << "the ending story plays";
    char picture[16];
    std::snprintf(picture, sizeof picture, "end_%02d.png", ending);
    EXPECT_EQ(childWithTag(story, 1)["picture"], picture);

    const json held = sceneLayer(prefix + "_picture.json");
    EXPECT_TRUE(childWithTag(held, 4).is_null()) << "a tap while the picture fades in does nothing";

    const json reward = sceneLayer(prefix + "_reward.json");
    const json pop = childWithTag(reward, 4);
    EXPECT_EQ(pop["class"], "ClearGetPop");
    EXPECT_TRUE(hasText(pop, "x 5,000"));

    const json petting = sceneLayer(prefix + "_petting.json");
    EXPECT_TRUE(childWithTag(petting, 4).is_null()) << "the reward closed";
    EXPECT_EQ(countClass(petting, "NadeNadePop"), 1);

    const json next = sceneLayer(prefix + "_new_run.json");
    ASSERT_EQ(next.value("class", ""), "MainLayer") << "a new main screen";
    EXPECT_EQ(childWithTag(next, 12)["class"], "StoryController") << "the next run opens with its story";
}

TEST(ScenarioCheck, run_end)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.run_end";

    const json talk = sceneLayer("fork_talk.json");
    ASSERT_EQ(talk.value("class", ""), "MainLayer");
    EXPECT_EQ(childWithTag(talk, 14)["class"], "ForkController") << "stage 8's full gauge branches";
    EXPECT_TRUE(at(talk, {14, 3}).value("visible", false)) << "the talk is up";

    const json question = at(sceneLayer("fork_question.json"), {14, 5});
    EXPECT_EQ(question["class"], "ForkQAPop");
    for (int answer = 1; answer <= STAGE_EX; ++answer) {
        const json stamp = at(question, {300, 301, answer + 1, 5});
        ASSERT_TRUE(stamp.is_object()) << "answer " << answer;
        EXPECT_FALSE(stamp.value("visible", true)) << "no ending seen yet";
    }
    EXPECT_EQ(countClass(childWithTag(sceneLayer("fork_confirm.json"), 14), "ForkConfirmPopup"), 1);

    const json answered = sceneLayer("fork_answered.json");
    EXPECT_TRUE(childWithTag(answered, 14).is_null()) << "the question went away with its answer";
    EXPECT_FALSE(childWithTag(answered, 18).is_null()) << "the evolution to the extra stage";
    EXPECT_EQ(at(sceneLayer("stage9.json"), {0, 10})["picture"], "bg_main_09_back.png")
        << "answer 1, confirmed after answer 2 was taken back: stage 9";

    checkEndingRoad("end1", 1);
    const json shared = sceneLayer("end1_shared.json");
    EXPECT_EQ(at(shared, {5, 7})["class"], "GetPop") << "the share was paid with the item popup";

    const json calls = testsupport::loadScenarioDump("run_end_calls.json");
    int posts = 0;
    for (const auto& c : calls)
        if (c.value("call", "") == "postText") ++posts;
    EXPECT_EQ(posts, 1) << "two presses, one post";

    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "CharaStageNow"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "CharaComplete"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "UnlockForK"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "UnlockStoryNow"), "0");
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "Experience"), "0");
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemMedal"), std::to_string(CLEAR_MEDAL_NUM)) << "paid once";
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemGem"),
              std::to_string(INIT_ITEM_GEM + kFirstLoginGems + ITEM_NUM_POST_TWITTER))
        << "the share paid once, though the host answered twice";
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ClearPending"), "0");
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DataForkNew"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DataCompleteNew"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DressUnlock01"), "24") << "the outfits of the normal endings";
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DressUnlockNew01"), "24");

    const json missing = testsupport::loadScenarioDump("run_end_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

TEST(ScenarioCheck, true_ending)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.true_ending";

    const json story = sceneLayer("te_end3_story.json");
    ASSERT_EQ(story.value("class", ""), "EndingController") << "stage 11's full gauge: ending 3";
    EXPECT_EQ(childWithTag(story, 1)["picture"], "end_03.png");
    const json picture = sceneLayer("te_end3_picture.json");
    EXPECT_TRUE(childWithTag(picture, 4).is_null());

    checkEndingRoad("te_end4", MAX_ENDING + 1);

    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "CharaStageNow"), "1");
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "CharaComplete"), "15") << "endings 1 to 3 and the true ending";
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemMedal"), std::to_string(5000 + CLEAR_MEDAL_NUM))
        << "one reward for the pair of endings";
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ClearPending"), "0");
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DressUnlock01"), "56") << "the true ending's outfit joins";
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DataCompleteNew"), "15");

    const json missing = testsupport::loadScenarioDump("te_missing.json");
    ASSERT_TRUE(missing.is_array());
    EXPECT_TRUE(missing.empty()) << "asked for but not shipped: " << missing.dump();
}

} // namespace
