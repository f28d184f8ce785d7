// Checks of the language scenario: the title picture followed each choice
// made in the language popup, the choice was saved, and the main screen
// built afterwards shows its texts in the language chosen last.
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/front/SettingPop.h"
#include "game/front/TitleLayer.h"
#include "game/mainscreen/MainLayer.h"

#include "engine/io/Plist.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

// Looks for the title layer only among the direct children of the dump's first scene. A dump that
// is not an array, or is empty, gives a null json, so front() is never called on an empty array.
json title(const std::string& dump)
{
    const json tree = testsupport::loadScenarioDump(dump);
    if (!tree.is_array() || tree.empty()) return json();
    return childWithTag(tree.front(), InitScene::TAG_TITLE);
}

// Walks the tree depth first and adds to out without clearing it. Equal texts collapse into one
// entry, and a null node adds nothing because contains() is false for anything but an object.
void collectTexts(const json& node, std::set<std::string>& out)
{
    if (node.contains("text") && node["text"].is_string()) out.insert(node["text"].get<std::string>());
    if (node.contains("children"))
        for (const auto& c : node["children"])
            collectTexts(c, out);
}

TEST(ScenarioCheck, language_switch)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.language_switch";

    // The first and last steps expect the same picture, so the run must switch to the en picture
    // and back again, not just change once.
    const struct {
        const char* dump;
        const char* picture;
    } steps[] = {{"title_before.json", "title-and_zhs.png"},
                 {"title_en.json", "title-and_en.png"},
                 {"title_zhs.json", "title-and_zhs.png"}};
    for (const auto& s : steps) {
        const json t = title(s.dump);
        ASSERT_EQ(t["class"], "TitleLayer") << s.dump;
        EXPECT_EQ(childWithTag(t, TitleLayer::TAG_TITLE_IMAGE)["picture"], s.picture) << s.dump;
        EXPECT_TRUE(childWithTag(t, TitleLayer::TAG_LANG_POPUP).is_null()) << s.dump << ": the popup closed";
    }

    const auto game = engine::plist::readMapFile(scenarioDir() + "/data/" + GameDM::FILE_GAME);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->at("Language").asString(), "1");

    const json tree = testsupport::loadScenarioDump("main_en.json");
    ASSERT_TRUE(tree.is_array() && !tree.empty());
    // The main layer is found by tag -1 in the last scene, whereas title() reads the first; the
    // class check confirms that the right node was picked.
    const json main = childWithTag(tree.back(), -1);
    ASSERT_EQ(main["class"], "MainLayer");
    const json settings = childWithTag(main, MainLayer::TAG_POP_SETTING);
    ASSERT_EQ(settings["class"], "SettingPop");
    std::set<std::string> texts;
    collectTexts(settings, texts);
    // The set is searched for whole strings, so a longer text that merely contains "Music" would
    // not count.
    for (const char* text : {"Settings", "Music", "Sound effects", "Notifications"})
        EXPECT_TRUE(texts.count(text)) << text << " missing from the settings popup";
}

} // namespace
