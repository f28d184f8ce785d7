// Checks of the start-up scenario: the screens in their order, the main
// screen pushed over the root scene, and a new player's three state files.
#include "engine/io/Plist.h"
#include "game/frame/GameDM.h"
#include "game/frame/GameDMKeys.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

json load(const std::string& name)
{
    return testsupport::loadScenarioDump(name);
}

TEST(ScenarioCheck, startup)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.startup";
    const json splash = load("startup_splash.json"), loading = load("startup_loading.json"),
               title = load("startup_title.json"), main = load("startup_main.json");
    ASSERT_TRUE(splash.is_array() && loading.is_array() && title.is_array() && main.is_array());

    // The root scene with the splash overlay, then the dots, then the title over the splash.
    ASSERT_EQ(splash.back()["class"], "InitScene");
    EXPECT_EQ(childWithTag(splash.back(), 0)["class"], "SplashLayer");
    EXPECT_EQ(childWithTag(loading.back(), 1)["class"], "Loading");
    // A new player has no language and plays in Simplified Chinese: the pictures with words too.
    EXPECT_EQ(childWithTag(childWithTag(loading.back(), 1), 1901)["picture"], "loading00_zhs.png");
    const json titleLayer = childWithTag(title.back(), 2);
    ASSERT_EQ(titleLayer["class"], "TitleLayer");
    EXPECT_EQ(childWithTag(titleLayer, 0)["picture"], "title-and_zhs.png");
    EXPECT_EQ(childWithTag(titleLayer, 5)["picture"], "privacypolicy_zhs.png");
    EXPECT_TRUE(childWithTag(title.back(), 1).is_null()) << "the dots are gone";
    EXPECT_EQ(childWithTag(title.back(), 0)["class"], "SplashLayer");

    // The main screen was pushed: the root scene with its title stays below it.
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0]["class"], "InitScene");
    EXPECT_EQ(childWithTag(main[0], 2)["class"], "TitleLayer");
    ASSERT_EQ(main[1]["children"].size(), 1u);
    EXPECT_EQ(main[1]["children"][0]["class"], "MainLayer");

    // A new player's files: every key at its default, and no debug log.
    const std::string data = scenarioDir() + "/data/";
    const std::map<GameDMKeys::Map, const char*> files = {{GameDMKeys::Map::Main, GameDM::FILE_MAIN},
                                                          {GameDMKeys::Map::Sub, GameDM::FILE_SUB},
                                                          {GameDMKeys::Map::Game, GameDM::FILE_GAME}};
    std::map<GameDMKeys::Map, size_t> counts;
    for (const auto& [map, file] : files) {
        const auto saved = engine::plist::readMapFile(data + file);
        ASSERT_TRUE(saved) << file;
        for (const auto& e : GameDMKeys::all()) {
            if (e.map != map) continue;
            ++counts[map];
            ASSERT_TRUE(saved->count(e.key)) << file << " lacks " << e.key;
            EXPECT_EQ(saved->at(e.key).asString(), e.defaultText) << file << " " << e.key;
        }
        EXPECT_EQ(saved->size(), counts[map]) << file << " holds keys the game does not keep";
    }
    EXPECT_FALSE(std::filesystem::exists(data + GameDM::FILE_DEBUG));
}

} // namespace
