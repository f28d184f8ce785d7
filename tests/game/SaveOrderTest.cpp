// Steps that write more than one state file write first the file that holds
// what the player is owed or has been paid, so that a kill between two saves
// never costs the player anything: at worst a step is done again on the next
// start, or a rest period is lost. Each row runs one step with the atomic
// file layer's hook recording the files in the order they reach the disk,
// with their contents as written.
#include "game/dressgacha/GachaLayer.h"
#include "game/dressgacha/GachaPlayButton.h"
#include "game/dressgacha/IAPController.h"
#include "game/dressgacha/InAppPurchaseForCustom.h"
#include "game/dressgacha/ShopMovieAdButton.h"
#include "game/dressgacha/ShopPopup.h"
#include "game/rewards/LoginManager.h"
#include "game/story/EndingController.h"
#include "game/story/MedalUnlockPop.h"

#include "engine/base/MainQueue.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "host/scripted/ScriptedPurchasePlugin.h"

#include "tests/game/rewards/VisitorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

class SaveOrderTest;

// A file as it reached the disk, or an announcement the step made.
struct Entry {
    std::string name;
    plist::FlatMap values;

    std::string operator[](const std::string& key) const
    {
        const auto it = values.find(key);
        if (it == values.end()) return "-";
        if (const auto* i = std::get_if<int64_t>(&it->second)) return std::to_string(*i);
        return std::get<std::string>(it->second);
    }
};

constexpr const char* kMain = "CV_data_main";
constexpr const char* kSub = "CV_data_sub";
constexpr const char* kGame = "CV_data_game";
constexpr const char* kIapResult = "event IAPEndCallbackForPop";

struct Step {
    const char* name;
    void (*prepare)(SaveOrderTest&); // not recorded
    void (*run)(SaveOrderTest&);     // the step whose writes are recorded
    std::vector<std::string> order;  // the state files (and announcements) in order
    void (*check)(const std::vector<Entry>&);
};

void PrintTo(const Step& s, std::ostream* os)
{
    *os << s.name;
}

class SaveOrderTest : public testsupport::VisitorFixture, public ::testing::WithParamInterface<Step> {
public:
    // For the table's steps.
    using GameFixture::dm;
    using GameFixture::root;
    using GameFixture::tap;
    using VisitorFixture::video;

    void TearDown() override
    {
        atomicfile::setSavedHookForTests({});
        for (auto* l : ownListeners)
            director->getEventDispatcher()->removeEventListener(l);
        part = nullptr;
        purchase = nullptr;
        VisitorFixture::TearDown();
    }

    // From here on every state file written, and the purchase's report to
    // the shop, go to the log.
    void record()
    {
        atomicfile::setSavedHookForTests([this](const std::string& path) {
            const std::string name = std::filesystem::path(path).filename().string();
            if (name.rfind("CV_data_", 0) != 0) return; // the timers' store and the like
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            log.push_back({name, plist::parseFlat(text.str()).value_or(plist::FlatMap{})});
        });
        ownListeners.push_back(director->getEventDispatcher()->addCustomEventListener(
            CALLBACK_IAP_FOR_POP, [this](EventCustom*) {
                log.push_back({kIapResult, {}});
            }));
    }

    void openGacha(bool freePlay)
    {
        dm().setGachaEnable(freePlay);
        dm().setGachaMovieCount(2);
        dm().saveGameData();
        UserDefault::getInstance().setInt64ForKey("TimeNo7", Clock::instance().wallSecondsInt());
        video().setVideoReady(true);
        auto layer = engine::makeRef<GachaLayer>();
        ASSERT_TRUE(layer);
        part = layer;
        root->addChild(layer);
        runSeconds(0.6);
    }
    GachaPlayButton* playButton() { return dynamic_cast<GachaLayer*>(part.get())->getPlayButton(); }

    static host::ScriptedPurchasePlugin& plugin()
    {
        return dynamic_cast<host::ScriptedPurchasePlugin&>(host::Services::purchase());
    }

    RefPtr<Node> part;
    RefPtr<InAppPurchaseForCustom> purchase;
    std::vector<Entry> log;
    std::vector<EventListenerCustom*> ownListeners;
};

const Step kSteps[] = {
    // The run's reset and the medals owed for the ending: the mark of the
    // reward owed is on disk before the run is reset.
    {"EndingReset",
     [](SaveOrderTest& t) {
         t.dm().setCharaStageNow(9);
         t.dm().saveDataAll();
         auto ending = engine::makeRef<EndingController>();
         ASSERT_TRUE(ending);
         ending->init(1);
         t.part = ending;
     },
     [](SaveOrderTest& t) { dynamic_cast<EndingController*>(t.part.get())->checkStageReset(); },
     {kSub, kMain, kGame},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[0]["ClearPending"], "1");
         EXPECT_EQ(log[1]["CharaStageNow"], "1");
     }},
    // A main screen finishing an ending killed between its saves: the run
    // is reset again before the sub map pays and clears the mark, so a kill
    // in there leaves the mark and the next start finishes it once more.
    {"EndingSettledByTheMainScreen",
     [](SaveOrderTest& t) {
         t.dm().setCharaStageNow(1);
         t.dm().setClearPending(2);
         t.dm().saveDataAll();
     },
     [](SaveOrderTest&) { EndingController::checkClearPending(); },
     {kMain, kGame, kSub, kSub},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[2]["ItemMedal"], std::to_string(INIT_ITEM_MEDAL + CLEAR_MEDAL_NUM));
         EXPECT_EQ(log[3]["ClearPending"], "0");
     }},
    // The prize and the spent play in one save (the sub map keeps its own
    // copy of the plays), the settings copy after.
    {"GachaFreePlay",
     [](SaveOrderTest& t) { t.openGacha(true); },
     [](SaveOrderTest& t) { t.playButton()->onPlayTap(); },
     {kSub, kGame},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[0]["GachaPaidEnable"], "0");
         EXPECT_NE(log[0]["ItemMedal"] + log[0]["ItemGem"],
                   std::to_string(INIT_ITEM_MEDAL) + std::to_string(INIT_ITEM_GEM))
             << "the prize is in the first save";
     }},
    {"GachaVideoPlay",
     [](SaveOrderTest& t) {
         t.openGacha(false);
         t.playButton()->onPlayTap();
         ASSERT_TRUE(t.playButton()->isMoviePending());
     },
     [](SaveOrderTest& t) {
         t.video().answerVideo(host::VideoAnswer::Complete);
         runFrames(2);
     },
     {kSub, kGame},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[0]["GachaPaidMovieCount"], "1");
         EXPECT_EQ(log[1]["GachaMovieCount"], "1");
     }},
    // The bonus and a copy of the day marked in the sub map; the settings copy after.
    {"LoginGrant",
     [](SaveOrderTest&) {},
     [](SaveOrderTest&) {
         ASSERT_EQ(LoginManager::grantLogin(static_cast<long>(Clock::instance().wallSecondsInt())), 1);
     },
     {kSub, kGame},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[0]["LoginPaidDays"], "1");
         EXPECT_EQ(log[1]["LoginDays"], "1");
     }},
    // The entry bought: the flag (what the medals paid for) first, the
    // medals spent after; a kill between gives the entry, never takes the medals.
    {"BookUnlock",
     [](SaveOrderTest& t) {
         t.dm().setItemMedal(5000);
         t.dm().saveSubData();
         RefPtr<MedalUnlockPop> pop = engine::makeRef<MedalUnlockPop>();
         ASSERT_TRUE(pop);
         pop->init(0, 3, 2);
         pop->unlockCallback = [](int, int, int) {};
         t.root->addChild(pop, 1010, 34);
         pop->startShowPopup();
         runSeconds(0.5);
         ASSERT_TRUE(pop->isForSale);
         t.part = pop;
     },
     [](SaveOrderTest& t) { dynamic_cast<MedalUnlockPop*>(t.part.get())->consumeMedal(); },
     {kGame, kSub},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[0]["DataStoryUnlock03"], "2");
         EXPECT_NE(log[1]["ItemMedal"], "5000");
     }},
    // A pack bought: the gems and the purchase's id in one save, before the
    // shop hears of the purchase.
    {"Purchase",
     [](SaveOrderTest& t) {
         // The store's product list, also where the built assets lack it.
         auto& files = FileUtils::getInstance();
         auto paths = files.getSearchPaths();
         paths.push_back(std::string(AMBREVALE_SOURCE_DIR) + "/assets");
         files.setSearchPaths(paths);
         IAPController::destroyInstance(); // the plug-in reads the list when it starts
         t.purchase = InAppPurchaseForCustom::create();
         ASSERT_TRUE(t.purchase);
         MainQueue::instance().drain();
         t.purchase->requestAppPurchasePrice();
         MainQueue::instance().drain();
         t.purchase->putAppPurchase(0);
     },
     [](SaveOrderTest& t) {
         t.plugin().answerPurchase(host::PurchaseAnswer::Ok);
         MainQueue::instance().drain();
     },
     {kSub, kIapResult},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[0]["ItemGem"], std::to_string(INIT_ITEM_GEM + PURCHASE_ITEM_NUMS[0]));
         EXPECT_NE(log[0]["PurchasePaidIds"], "");
     }},
    // The shop's video: the gems first, the offer's rest after.
    {"ShopVideo",
     [](SaveOrderTest& t) {
         t.video().setVideoReady(true);
         auto shop = engine::makeRef<ShopPopup>();
         ASSERT_TRUE(shop);
         t.part = shop;
         t.root->addChild(shop, 1000, 25);
         shop->startShowPopup();
         runSeconds(0.6);
         t.tap(testsupport::worldCentre(shop->getMovieButton()->getButton()));
         ASSERT_TRUE(shop->getMovieButton()->moviePending);
     },
     [](SaveOrderTest& t) {
         t.video().answerVideo(host::VideoAnswer::Complete);
         runFrames(2);
     },
     {kSub, kGame},
     [](const std::vector<Entry>& log) {
         EXPECT_EQ(log[0]["ItemGem"], std::to_string(INIT_ITEM_GEM + ITEM_NUM_MOVIE_RECOVERY));
         EXPECT_EQ(log[1]["MovieAdEnable01"], "0");
     }},
};

TEST_P(SaveOrderTest, WhatIsOwedOrPaidReachesTheDiskFirst)
{
    const Step& s = GetParam();
    s.prepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    record();
    s.run(*this);
    std::vector<std::string> order;
    for (const Entry& e : log)
        order.push_back(e.name);
    ASSERT_EQ(order, s.order);
    s.check(log);
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveOrderTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<Step>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
