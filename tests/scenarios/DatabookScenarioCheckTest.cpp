// Checks of the collection book scenario: the book opened from the bottom
// menu over the running main screen, two purchases (medals, then medals
// made up by a gem) each charged once although the pay button was tapped
// twice, the lock of a bought entry broken with its badge kept until the
// replay, the replay pushed over the main screen and popped back to it with
// the book still open and the stage music again, and the state files.
#include "engine/io/Plist.h"
#include "game/frame/GameDM.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using testsupport::mapValue;

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

json mainLayerIn(const json& tree)
{
    for (auto scene = tree.rbegin(); scene != tree.rend(); ++scene)
        for (const auto& c : (*scene)["children"])
            if (c.value("class", "") == "MainLayer") return c;
    return json();
}

json dump(const std::string& name)
{
    return testsupport::loadScenarioDump(name);
}

// The entry button of that tag in the open book of a main layer.
json entry(const json& main, int tag)
{
    const json list = childWithTag(childWithTag(childWithTag(childWithTag(main, 20), 300), 301), 4);
    const json scroll = childWithTag(list, 30);
    for (const auto& inner : scroll["children"]) {
        json found = childWithTag(inner, tag);
        if (!found.is_null()) return found;
    }
    return json();
}

bool locked(const json& button)
{
    return !childWithTag(button, 605).is_null();
}

bool badged(const json& button)
{
    return !childWithTag(button, 500).is_null();
}

TEST(ScenarioCheck, databook)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.databook";

    const json open = mainLayerIn(dump("databook_open.json"));
    ASSERT_TRUE(open.is_object());
    EXPECT_EQ(childWithTag(open, 20)["class"], "DatabookPopup") << "the book button opens the book";
    EXPECT_FALSE(locked(entry(open, 400))) << "01-01 was bought before";
    EXPECT_TRUE(locked(entry(open, 401)));
    EXPECT_TRUE(locked(entry(open, 402)));
    EXPECT_TRUE(badged(entry(open, 402)));
    EXPECT_FALSE(locked(entry(open, 405))) << "03-02 was never reached: no lock, disabled";

    EXPECT_EQ(childWithTag(mainLayerIn(dump("databook_price.json")), 34)["class"], "MedalUnlockPop");
    const json result = mainLayerIn(dump("databook_result.json"));
    EXPECT_TRUE(childWithTag(result, 34).is_null()) << "the medal popup closes at the payment";
    EXPECT_EQ(childWithTag(result, 35)["class"], "UnlockResultPop");

    const json unlocked = mainLayerIn(dump("databook_unlocked.json"));
    EXPECT_TRUE(childWithTag(unlocked, 35).is_null());
    EXPECT_FALSE(locked(entry(unlocked, 402))) << "the lock breaks after the result popup";
    EXPECT_TRUE(badged(entry(unlocked, 402))) << "the badge stays until the first replay";

    const json exchange = mainLayerIn(dump("databook_exchange.json"));
    const json picture = childWithTag(childWithTag(childWithTag(exchange, 34), 300), 301);
    EXPECT_FALSE(childWithTag(picture, 6).is_null()) << "the exchange view shows the gems";

    const json replay = dump("databook_replay.json");
    ASSERT_TRUE(replay.is_array());
    ASSERT_EQ(replay.size(), 3u) << "the replay is pushed over the main screen";
    const json replayLayer = childWithTag(replay.back(), -1);
    EXPECT_EQ(replayLayer["class"], "DatabookLayer");
    EXPECT_EQ(childWithTag(replayLayer, 1)["class"], "StoryController");

    const json backTree = dump("databook_back.json");
    ASSERT_EQ(backTree.size(), 2u) << "popped back, not a new main screen pushed";
    const json back = mainLayerIn(backTree);
    EXPECT_EQ(childWithTag(back, 20)["class"], "DatabookPopup") << "the book is still open underneath";
    EXPECT_FALSE(badged(entry(back, 402))) << "the replayed entry is no longer new";
    EXPECT_TRUE(badged(entry(back, 403)));
    const json medals =
        childWithTag(childWithTag(childWithTag(childWithTag(childWithTag(back, 20), 300), 301), 2), 3);
    EXPECT_EQ(medals["text"], "50");

    EXPECT_TRUE(childWithTag(mainLayerIn(dump("databook_closed.json")), 20).is_null());
    EXPECT_EQ(childWithTag(mainLayerIn(dump("databook_again.json")), 20)["class"], "DatabookPopup")
        << "the main screen still hears its menu after the replay";

    // 550 - 300, then 250 + 100 - 300 with one gem: each purchase once.
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemMedal"), "50");
    EXPECT_EQ(mapValue(GameDM::FILE_SUB, "ItemGem"), "4");
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DataStoryUnlock02"), "3");
    EXPECT_EQ(mapValue(GameDM::FILE_GAME, "DataStoryNew02"), "2") << "only 02-01's badge was cleared";
    EXPECT_EQ(mapValue(GameDM::FILE_MAIN, "UnlockStory02"), "3") << "the replay records nothing";

    // The replay's music, then the stage music again once back.
    const json calls = dump("databook_calls.json");
    ASSERT_TRUE(calls.is_array());
    int storyPlay = -1, stageAfter = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        const json& c = calls[static_cast<size_t>(i)];
        if (c.value("service", "") != "audio" || c.value("call", "") != "play" || c["args"].empty()) continue;
        const std::string name = c["args"][0];
        if (name == "bgm_story02.mp3") storyPlay = i;
        if (name == "bgm_stage03.mp3" && storyPlay >= 0) stageAfter = i;
    }
    EXPECT_GE(storyPlay, 0) << "the replay plays the story's music";
    EXPECT_GT(stageAfter, storyPlay) << "the stage music restarts after the replay";
}

} // namespace
