// Checks of the stored-language scenario: the title picture is the stored
// language's, the title offers no language or cloud button (nothing on it
// opens those popups), and the main screen shows its texts in that language.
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

// Walks the dump depth first and adds the text of the node and of its descendants to out, which
// the caller supplies and which is not cleared here. Visibility is not looked at, so a hidden
// label counts too.
void collectTexts(const json& node, std::set<std::string>& out)
{
    // The key is tested first because operator[] on a const json must not be given a missing key.
    if (node.contains("text") && node["text"].is_string()) out.insert(node["text"].get<std::string>());
    if (node.contains("children"))
        for (const auto& c : node["children"])
            collectTexts(c, out);
}

TEST(ScenarioCheck, stored_language)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.stored_language";

    const json t = testsupport::topLayer("title_en.json", "TitleLayer");
    ASSERT_EQ(t["class"], "TitleLayer");
    EXPECT_EQ(childWithTag(t, TitleLayer::TAG_TITLE_IMAGE)["picture"], "title-and_en.png");
    // The set is compared as a whole, so a child with any other tag fails the test just as a
    // missing one does. Two children sharing a tag would count once.
    std::set<int> tags;
    for (const auto& c : t["children"])
        tags.insert(c["tag"].get<int>());
    EXPECT_EQ(tags, (std::set<int>{TitleLayer::TAG_TITLE_IMAGE, TitleLayer::TAG_PRIVACY_BUTTON,
                                   TitleLayer::TAG_START_TEXT, TitleLayer::TAG_VERSION_TEXT,
                                   TitleLayer::TAG_TITLE_CHARA}))
        << "the picture, the privacy button, the start and version texts and the empty title character";

    const auto game = engine::plist::readMapFile(scenarioDir() + "/data/" + GameDM::FILE_GAME);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->at("Language").asString(), "1");

    const json tree = testsupport::loadScenarioDump("main_en.json");
    // back() below needs a non-empty array; the last entry is the scene on top of the stack.
    ASSERT_TRUE(tree.is_array() && !tree.empty());
    const json main = childWithTag(tree.back(), -1);
    ASSERT_EQ(main["class"], "MainLayer");
    const json settings = childWithTag(main, MainLayer::TAG_POP_SETTING);
    ASSERT_EQ(settings["class"], "SettingPop");
    // Only presence is checked: the popup may hold further texts, at any depth, without failing.
    std::set<std::string> texts;
    collectTexts(settings, texts);
    for (const char* text : {"Settings", "Music", "Sound effects", "Notifications"})
        EXPECT_TRUE(texts.count(text)) << text << " missing from the settings popup";
}

} // namespace
