// Every key of the game state, and every timer start, given each kind of
// value a damaged or hand-edited file can hold: wrong element types,
// negative numbers, the int and int64 limits and beyond, NaN and infinities,
// text that is no number, and huge strings. The store must read each within
// its range, the main screen must build and run on it (its popups opened),
// and what it saves must read back the same. Under the sanitizer build this
// is the state files' fuzz; AMBREVALE_STATE_FUZZ=N adds N seeded random
// values (a few in CI).
#include "game/frame/GameDM.h"
#include "game/frame/GameDMKeys.h"
#include "game/frame/InitScene.h"
#include "game/mainscreen/MainLayer.h"

#include "engine/io/UserDefault.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Map = GameDMKeys::Map;

// A plist element as it stands in a file.
struct Element {
    std::string what;
    std::string xml;
};

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

Element text(const std::string& t)
{
    return {t.size() > 40 ? t.substr(0, 12) + "... (" + std::to_string(t.size()) + " chars)"
                          : "\"" + t + "\"",
            "<string>" + escaped(t) + "</string>"};
}

std::vector<Element> badValues()
{
    std::vector<Element> v;
    for (const char* t : {"",
                          "abc",
                          "-5",
                          "-1",
                          "2147483647",
                          "2147483648",
                          "-2147483648",
                          "-2147483649",
                          "4294967296",
                          "9223372036854775807",
                          "9223372036854775808",
                          "-9223372036854775808",
                          "-9223372036854775809",
                          "99999999999999999999999",
                          "nan",
                          "NaN",
                          "inf",
                          "-inf",
                          "1e308",
                          "-1e308",
                          "1e-320",
                          "0x7fffffff",
                          " 7",
                          "7abc",
                          "3.99",
                          "-0"})
        v.push_back(text(t));
    v.push_back(text(std::string(100000, '9')));
    v.push_back(text("-" + std::string(100000, '9')));
    v.push_back(text(std::string(100000, 'x')));
    for (const char* e :
         {"<integer>-9223372036854775808</integer>", "<integer>9223372036854775807</integer>",
          "<integer>-5</integer>", "<integer>2147483648</integer>", "<integer>99999999999999999999</integer>",
          "<real>nan</real>", "<real>-inf</real>", "<real>1e308</real>", "<real>-1e308</real>", "<true/>",
          "<false/>", "<array><string>1</string></array>", "<dict><key>a</key><string>1</string></dict>",
          "<data>AAAA</data>", "<date>2026-01-01T00:00:00Z</date>"})
        v.push_back({e, e});
    // Seeded random texts of digits, signs and other bytes.
    int extra = 4;
    if (const char* n = std::getenv("AMBREVALE_STATE_FUZZ")) extra = std::atoi(n);
    std::mt19937 random(22);
    const std::string alphabet = "0123456789-+.eE xn\x01\xff";
    for (int i = 0; i < extra; ++i) {
        std::string t(random() % 40, ' ');
        for (char& c : t)
            c = alphabet[random() % alphabet.size()];
        v.push_back(text(t));
    }
    return v;
}

class StateValueFuzz : public testsupport::GameFixture {
protected:
    // The three state files with every key at `value` (the main file's
    // version is kept, else the file is taken for damage and not read at
    // all), and every timer start at it.
    void writeFiles(const Element& value, bool versionToo)
    {
        for (Map m : {Map::Main, Map::Sub, Map::Game}) {
            std::string body;
            for (const auto& e : GameDMKeys::all()) {
                if (e.map != m) continue;
                const bool keep = !versionToo && std::string(e.key) == "DBVersion";
                body += "\t<key>" + std::string(e.key) + "</key>\n\t" +
                        (keep ? "<string>1</string>" : value.xml) + "\n";
            }
            writePlist(m == Map::Main  ? GameDM::FILE_MAIN
                       : m == Map::Sub ? GameDM::FILE_SUB
                                       : GameDM::FILE_GAME,
                       body);
        }
        std::string timers;
        for (int id : {6, 7, 12, 20, 31, 40})
            timers += "\t<key>TimeNo" + std::to_string(id) + "</key>\n\t" + value.xml + "\n";
        writePlist("UserDefault.plist", timers);
        engine::UserDefault::getInstance().resetForTests();
    }
    void writePlist(const std::string& name, const std::string& body)
    {
        std::ofstream(dataDir + name, std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << body << "</dict>\n</plist>\n";
    }

    // Every getter, with indices in and out of range; the values that index
    // or count are within what the game can reach.
    static void readAll(const GameDM& d)
    {
        EXPECT_GE(d.getDBVersion(), 1);
        EXPECT_TRUE(d.getCharaStageNow() >= 1 && d.getCharaStageNow() <= STAGE_ALL);
        EXPECT_TRUE(d.getFirstStoryOwed() >= 0 && d.getFirstStoryOwed() <= STAGE_ALL);
        EXPECT_TRUE(d.getItemGem() >= 0 && d.getItemGem() <= MAX_ITEM_HELD);
        EXPECT_TRUE(d.getItemMedal() >= 0 && d.getItemMedal() <= MAX_ITEM_HELD);
        EXPECT_TRUE(d.getFoodSpecial() >= 0 && d.getFoodSpecial() <= MAX_FOOD_SPECIAL);
        EXPECT_TRUE(d.getVolumeLevelBGM() >= 0 && d.getVolumeLevelBGM() <= VOLUME_LEVEL_MAX);
        EXPECT_TRUE(d.getVolumeLevelSE() >= 0 && d.getVolumeLevelSE() <= VOLUME_LEVEL_MAX);
        EXPECT_TRUE(d.getVolumeLevelVOICE() >= 0 && d.getVolumeLevelVOICE() <= VOLUME_LEVEL_MAX);
        EXPECT_TRUE(d.getClearPending() >= -1 && d.getClearPending() <= MAX_ENDING + 1);
        EXPECT_GE(d.getLoginDays(), 0);
        for (int chara : {0, 1, 2})
            EXPECT_GE(d.getDressNow(chara), 1);
        for (int n : {-1, 0, 1, 2, 30, 31}) {
            (void)d.isInitPlay(n), (void)d.isUnlockStoryNowStage(n), (void)d.isCharaComplete(n);
            (void)d.isDataCompleteNew(n), (void)d.isDataCompleteUnlock(n);
            for (int i : {0, 1, STAGE_ALL, STAGE_ALL + 1}) {
                (void)d.isUnlockStory(i, n), (void)d.isDataStoryNew(i, n), (void)d.isDataStoryUnlock(i, n);
                (void)d.isDressUnlock(i, n), (void)d.isDressUnlockNew(i, n), (void)d.isDressChange(i, n);
            }
        }
        (void)d.getInitPlayBit(), (void)d.getShowAttentionBit(),
            (void)d.isShowAttention(GameDM::ATT_TYPE_CHARA);
        (void)d.isUnlockFork(), (void)d.getEvolutionCount(), (void)d.getCmpPer(),
            (void)d.getFoodNormalTimer();
        (void)d.getFoodNormal(), (void)d.getExp(), (void)d.getCharaTapCount(), (void)d.isPurchasePaid("x");
        (void)d.isInfoTimerLongFlg(), (void)d.isAdCharaTimerLongFlg(), (void)d.isDataOpeningNew();
        (void)d.isDataForkNew(), (void)d.isDataOpeningUnlock(), (void)d.isDataForkUnlock();
        (void)d.isGachaEnable(), (void)d.getGachaMovieCount(), (void)d.isAppReview(), (void)d.getLanguage();
        (void)d.isNotifEnabled(), (void)d.getLoginTimeT();
    }

    void play()
    {
        engine::RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
        ASSERT_TRUE(layer && layer->init(MainLayer::FROM_TITLE));
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        testsupport::runSeconds(1.5);
        auto* d = director->getEventDispatcher();
        for (const char* name :
             {CUSTOM_EVENT_MENU_MAIN_HELP, CUSTOM_EVENT_MENU_MAIN_SETTING, CUSTOM_EVENT_MENU_MAIN_SHOP,
              CUSTOM_EVENT_MENU_MAIN_DATA, CUSTOM_EVENT_MENU_MAIN_EXPL, CUSTOM_EVENT_POP_ITEM_OPEN}) {
            d->dispatchCustomEvent(name);
            testsupport::runSeconds(0.5);
        }
        testsupport::runSeconds(2);
        readAll(dm());
    }
};

TEST_F(StateValueFuzz, EveryKeyReadsWithinItsRangeAndTheGameRunsOnIt)
{
    for (const Element& value : badValues()) {
        for (const bool versionToo : {false, true}) {
            if (versionToo && value.xml.rfind("<string>", 0) != 0) continue;
            SCOPED_TRACE(value.what + (versionToo ? ", the version too" : ""));
            writeFiles(value, versionToo);
            startRoot();
            readAll(dm());
            play();
            // What it saved reads back as it was held.
            dm().saveDataAll();
            const int gems = dm().getItemGem(), stage = dm().getCharaStageNow();
            engine::UserDefault::getInstance().resetForTests();
            startRoot();
            readAll(dm());
            EXPECT_EQ(dm().getItemGem(), gems);
            EXPECT_EQ(dm().getCharaStageNow(), stage);
            if (HasFailure()) return;
        }
    }
}

} // namespace
