// Checks of the settings scenario: the popup opened from the upper menu, the
// three slider changes reached the saved game map, the playing music and the
// effect sample took the new volumes at once, switching notifications off
// cancelled both reminders, and after the close the menu opened it again.
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/front/SettingPop.h"
#include "game/mainscreen/MainLayer.h"

#include "engine/io/Plist.h"

#include "tests/support/ScenarioDumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testsupport::childWithTag;
using testsupport::scenarioDir;

// The running scene is the last entry of the dumped array, and the layer is its first direct child
// tagged -1. Only the tag is matched, so the test asserts the class itself before looking further.
// An unreadable or empty dump gives null.
json mainLayer(const std::string& dump)
{
    const json tree = testsupport::loadScenarioDump(dump);
    if (!tree.is_array() || tree.empty()) return json();
    return childWithTag(tree.back(), -1);
}

TEST(ScenarioCheck, settings_sliders)
{
    if (scenarioDir().empty()) GTEST_SKIP() << "checked by the scenario test scenario.settings_sliders";

    const json opened = mainLayer("settings_open.json");
    ASSERT_EQ(opened["class"], "MainLayer");
    const json pop = childWithTag(opened, MainLayer::TAG_POP_SETTING);
    ASSERT_EQ(pop["class"], "SettingPop");
    EXPECT_EQ(pop["z"], MainLayer::Z_POP);

    const auto read = engine::plist::readMapFile(scenarioDir() + "/data/" + GameDM::FILE_GAME);
    ASSERT_TRUE(read.has_value());
    const engine::ValueMap& game = *read;
    // The file keeps slider levels as text, not volumes: "2" here is the index into VOLUME_BGM
    // that the audio check below uses.
    EXPECT_EQ(game.at("VolumeBgm").asString(), "2");
    EXPECT_EQ(game.at("VolumeSe").asString(), "0");
    EXPECT_EQ(game.at("NotifEnabled").asString(), "0");
    EXPECT_EQ(game.at("VolumeVoice").asString(), "2") << "untouched";

    const json calls = testsupport::loadScenarioDump("settings_calls.json");
    ASSERT_TRUE(calls.is_array());
    bool musicFollowed = false;
    std::vector<float> buttonVolumes;
    std::vector<std::string> notifications;
    for (const auto& c : calls) {
        // Logged arguments are strings, so the volume is parsed before comparing. The size test
        // comes first, which keeps the index in range for calls of another shape.
        if (c["service"] == "audio" && c["call"] == "setVolume" && c["args"].size() == 2 &&
            std::stof(c["args"][1].get<std::string>()) == AudioEngineMN::VOLUME_BGM[2])
            musicFollowed = true;
        // For a play call, argument 0 is the sound file and argument 3 its volume. Volumes are
        // kept in log order, so index 0 is the earliest button sound.
        if (c["service"] == "audio" && c["call"] == "play" && c["args"].size() == 4 &&
            c["args"][0] == SE_BUTTON01)
            buttonVolumes.push_back(std::stof(c["args"][3].get<std::string>()));
        // Each entry joins the call name and its last argument. The whole list is compared below,
        // so an extra, missing or reordered notification call fails the test.
        if (c["service"] == "notifications")
            notifications.push_back(c["call"].get<std::string>() + " " + c["args"].back().get<std::string>());
    }
    EXPECT_TRUE(musicFollowed) << "the playing music took the full volume at once";
    // Fatal, because the next two checks index the vector. Later button sounds are allowed and not
    // looked at.
    ASSERT_GE(buttonVolumes.size(), 2u);
    EXPECT_FLOAT_EQ(buttonVolumes[0], 1.0f) << "the menu tap, before the change";
    EXPECT_FLOAT_EQ(buttonVolumes[1], 0.0f) << "the sample at the new, silent level";
    EXPECT_EQ(notifications,
              (std::vector<std::string>{"cancel " + std::to_string(LOCAL_NOTIF_TAG_EXP_LARGE),
                                        "cancel " + std::to_string(LOCAL_NOTIF_TAG_ID_GACHA)}));

    EXPECT_TRUE(childWithTag(mainLayer("settings_closed.json"), MainLayer::TAG_POP_SETTING).is_null());
    EXPECT_EQ(childWithTag(mainLayer("settings_again.json"), MainLayer::TAG_POP_SETTING)["class"],
              "SettingPop")
        << "the game ran again, so the menu answered";
}

} // namespace
