// Checks of the dress-up scenario: the menu's badge for the released outfit,
// the release overlay over the scene, the strip's lock states once it ended,
// the medal counter and the outfit bought and worn, the new main screen
// without the badge, the replayed story with the heroine in the outfit, and
// the state files: paid once, owned, worn, the new flag cleared.
#include "engine/io/Plist.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

// The first layer of the running scene with that class in a tree dump.
json topLayer(const std::string& dump, const std::string& cls)
{
    const json tree = testsupport::loadScenarioDump(dump);
    if (!tree.is_array() || tree.empty()) return json();
    for (const auto& c : tree.back()["children"])
        if (c.value("class", "") == cls) return c;
    return json();
}

// Down a path of tags; a scroll view's items stand in its inner container.
json at(json node, const std::vector<int>& tags)
{
    for (int tag : tags) {
        if (!node.is_object()) return json();
        if (node.value("class", "") == "ScrollView" && !node["children"].empty()) node = node["children"][0];
        node = childWithTag(node, tag);
    }
    return node;
}

bool visible(const json& node)
{
    return node.is_object() && node.value("visible", false);
}

// Every picture in the running scene.
void pictures(const json& node, std::vector<std::string>& out)
{
    if (!node.is_object()) return;
    if (!node.value("picture", "").empty()) out.push_back(node["picture"]);
    for (const auto& c : node["children"])
        pictures(c, out);
}

std::string mapValue(const std::string& file, const std::string& key)
{
    const auto saved = engine::plist::readMapFile(scenarioDir() + "/data/" + file);
    if (!saved || !saved->count(key)) return "";
    return saved->at(key).asString();
}

// The menu's dress-up badge (menu 3 -> button 3 -> its button 0 -> badge 1).
json dressBadge(const json& main)
{
    return at(main, {3, 3, 0, 1});
}

} // namespace

TEST(ScenarioCheck, dress)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.dress";

    const json main = topLayer("dress_main.json", "MainLayer");
    ASSERT_TRUE(main.is_object()) << "the returning player did not reach the main screen";
    EXPECT_TRUE(visible(dressBadge(main))) << "a released outfit is new";

    const json opened = topLayer("dress_overlay.json", "DressLayer");
    ASSERT_TRUE(opened.is_object()) << "the menu button did not open the dress-up scene";
    const json overlay = childWithTag(opened, 15);
    ASSERT_EQ(overlay.value("class", ""), "DressUnlockLayer");
    EXPECT_EQ(at(overlay, {0}).value("picture", ""), "dress_icon04.png");

    const json scene = topLayer("dress_scene.json", "DressLayer");
    ASSERT_TRUE(scene.is_object());
    EXPECT_TRUE(childWithTag(scene, 15).is_null()) << "the overlay ended";
    EXPECT_EQ(at(scene, {0}).value("picture", ""), "chara_story_body_ab_01_a.png");
    EXPECT_TRUE(at(scene, {2, 3, 1001, 4}).is_object()) << "the worn outfit is framed";
    // Released outfit 4 is for sale now; 5 and 6 still wait for their endings.
    EXPECT_TRUE(at(scene, {2, 3, 1004, 8}).is_null());
    EXPECT_TRUE(at(scene, {2, 3, 1005, 8}).is_object());
    EXPECT_TRUE(at(scene, {2, 3, 1006, 8}).is_object());

    const json offer = topLayer("dress_offer.json", "DressLayer");
    EXPECT_EQ(childWithTag(offer, 13).value("class", ""), "MedalUnlockPop");
    EXPECT_EQ(at(offer, {0}).value("picture", ""), "chara_story_body_ab_a_dress02.png") << "previewed";

    const json bought = topLayer("dress_bought.json", "DressLayer");
    ASSERT_TRUE(bought.is_object());
    EXPECT_TRUE(childWithTag(bought, 13).is_null()) << "the counter closed with the payment";
    EXPECT_EQ(at(bought, {0}).value("picture", ""), "chara_story_body_ab_a_dress02.png");
    EXPECT_FALSE(at(bought, {2, 7}).is_null());
    EXPECT_TRUE(visible(at(bought, {2, 7}))) << "the heading shows for an owned outfit";

    const json back = topLayer("dress_back.json", "MainLayer");
    ASSERT_TRUE(back.is_object()) << "the return did not reach a new main screen";
    EXPECT_FALSE(visible(dressBadge(back))) << "the outfit was seen";

    const json tree = testsupport::loadScenarioDump("dress_story.json");
    ASSERT_TRUE(tree.is_array() && !tree.empty());
    std::vector<std::string> shown;
    pictures(tree.back(), shown);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "chara_story_body_ab_b_dress02.png"), shown.end())
        << "the heroine wears the outfit in the story";

    EXPECT_EQ(mapValue("CV_data_sub", "ItemMedal"), "500") << "3,500 less 3,000, paid once";
    EXPECT_EQ(mapValue("CV_data_sub", "ItemGem"), "5");
    EXPECT_EQ(mapValue("CV_data_game", "DressChange01"), "2") << "outfit 2 owned";
    EXPECT_EQ(mapValue("CV_data_game", "DressNow01"), "2") << "and worn";
    EXPECT_EQ(mapValue("CV_data_game", "DressUnlock01"), "8");
    EXPECT_EQ(mapValue("CV_data_game", "DressUnlockNew01"), "0");
}
