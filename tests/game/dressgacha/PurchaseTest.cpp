// The purchase logic over the scripted store: what a bought pack credits and
// reports, packs bought before the game state exists, prices, starting a
// purchase, and the end of the purchase logic. The store reads the shipped
// configuration asset; every report arrives through the main-thread queue.
#include "game/dressgacha/IAPController.h"
#include "game/dressgacha/InAppPurchaseForCustom.h"

#include "engine/base/MainQueue.h"
#include "engine/event/EventCustom.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/scene/Director.h"
#include "host/CallLog.h"
#include "host/PurchaseConfig.h"
#include "host/Services.h"
#include "host/scripted/ScriptedPurchasePlugin.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using host::PurchaseAnswer;

namespace {

// The pack names of assets/iap/products.plist, in pack order.
const Strings PACK_NAMES = {"gem_pack_small", "gem_pack_medium", "gem_pack_large", "gem_pack_huge"};

// Works on process-wide singletons (main queue, director, root scene, purchase controller), so
// reset() tears them down and rebuilds them; a table test calls it once per row to keep the rows
// independent. A typical test lets the scripted store report something, drains the queue, then
// compares the gems in memory, the gems on disk and the events collected in heard.
class PurchaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratchDir_.ok());
        engine::FileUtils::getInstance().setWritablePath(dataDir_);
        // The old search paths are read before they are replaced, because FileUtils outlives the
        // test and TearDown has to put them back. The asset path is set before reset(), since the
        // store finds its product list through it.
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({std::string(AMBREVALE_SOURCE_DIR) + "/assets"});
        reset();
    }

    void TearDown() override
    {
        shutDown();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        engine::FileUtils::getInstance().setWritablePath("");
    }

    // The purchase logic goes before the controller, so it can take its callbacks off a controller
    // that is still the current instance. ControllerOutlivesThePurchaseLogicWhenItsOwnerGoesFirst
    // covers the opposite order.
    void shutDown()
    {
        logic.reset();
        InitScene::resetSharedInstanceForTests();
        IAPController::destroyInstance();
        // Reports still waiting are dropped, not run: callbacks may capture locals of a test body
        // that has already returned, as those in RestoreSaysWhetherAnythingCameBack do.
        engine::MainQueue::instance().clear();
        engine::Director::getInstance()->resetForTests();
        host::Services::useScripted();
    }

    // A fresh store, controller and game state; the purchase logic made with
    // or without the game state, as the root scene may.
    void reset(bool withStore = true)
    {
        shutDown();
        host::CallLog::instance().clear();
        // The sub file holds the gem count and outlives the objects, so without this a row would
        // start from the gems the row before it saved.
        fs::remove(dataDir_ + GameDM::FILE_SUB);
        heard.clear();
        auto* d = engine::Director::getInstance()->getEventDispatcher();
        for (const char* name :
             {CALLBACK_IAP_FOR_POP, CALLBACK_IAP_PRICE_FOR_POP, CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION}) {
            // An event is kept as its name, followed by a colon and its number when it carries
            // one, so a purchase result reads "IAPEndCallbackForPop:0" while the balloon event is
            // the bare name. One list for all three names lets a test check their order too.
            d->addCustomEventListener(name, [this, name](engine::EventCustom* e) {
                const engine::Value& v = e->getUserData();
                heard.push_back(std::string(name) + (v.isNull() ? "" : ":" + std::to_string(v.asInt())));
            });
        }
        InitScene::sharedInstance(); // the root scene makes its own purchase logic first
        if (withStore) startStore();
        // Made after the root scene's own logic, so the controller's callbacks belong to this one
        // and the reports reach the object the tests look at.
        logic = InAppPurchaseForCustom::create();
        ASSERT_TRUE(logic);
        drain(); // the store's own init report
    }

    // Returns a plain pointer; the root scene's gameDM holds the reference, so it stays good until
    // the root scene is reset or given another game state.
    GameDM* startStore()
    {
        auto dm = GameDM::create();
        dm->init();
        InitScene::sharedInstance()->gameDM = dm;
        return dm.get();
    }

    // Null between reset(false) and startStore(), the span in which the logic has to hold gems
    // back.
    static GameDM* store() { return InitScene::sharedInstance()->gameDM.get(); }
    static host::ScriptedPurchasePlugin& plugin()
    {
        return dynamic_cast<host::ScriptedPurchasePlugin&>(host::Services::purchase());
    }
    static void drain() { engine::MainQueue::instance().drain(); }

    // The gem count as the sub file on disk holds it.
    int savedGems() const
    {
        // A missing file or key gives -1, which no expected count equals, so a credit that was
        // never saved cannot pass for a saved 0.
        auto map = engine::plist::readMapFile(dataDir_ + GameDM::FILE_SUB);
        if (!map || !map->count("ItemGem")) return -1;
        return map->at("ItemGem").asInt();
    }

    engine::RefPtr<InAppPurchaseForCustom> logic;
    Strings heard;

private:
    // Has to stay above dataDir_: members are initialised in declaration order and dataDir_ is
    // built from this one.
    testsupport::ScratchDir scratchDir_{"purchase"};
    const std::string dataDir_ = scratchDir_.pathWithSlash();
    std::vector<std::string> savedPaths_;
};

using PurchaseLogic = PurchaseFixture;

// Ties the three orders together: a pack is addressed by its index elsewhere, so putAppPurchase(2)
// buys gem_pack_large only while the asset, IN_APP_PURCHASE_IDS and PACK_NAMES agree. The size is
// asserted first because the loop indexes products.
TEST_F(PurchaseLogic, ShippedStoreListsTheGamesPacksInOrder)
{
    const auto products = host::PurchaseConfig::loadAsset(IAPController::CONFIG_ASSET);
    ASSERT_EQ(products.size(), static_cast<size_t>(MAX_IAP_ITEM));
    for (int i = 0; i < MAX_IAP_ITEM; ++i) {
        EXPECT_EQ(products[i].id, IN_APP_PURCHASE_IDS[i]);
        EXPECT_EQ(products[i].name, PACK_NAMES[i]);
    }
    EXPECT_EQ(logic->productIds, Strings(IN_APP_PURCHASE_IDS.begin(), IN_APP_PURCHASE_IDS.end()));
}

// Covers a report with the game state present. A credit sends the balloon event first and then
// result 0; a report that adds nothing sends the result alone, 1 for failed and 2 for cancelled.
TEST_F(PurchaseLogic, ReportCreditsCappedNeverLowersAndTellsTheShop)
{
    const std::string credited = CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION;
    const std::string ok = std::string(CALLBACK_IAP_FOR_POP) + ":0";
    const std::string failed = std::string(CALLBACK_IAP_FOR_POP) + ":1";
    const std::string cancelled = std::string(CALLBACK_IAP_FOR_POP) + ":2";
    struct Case {
        const char* what;
        int gems;
        PurchaseAnswer answer;
        std::string product;
        int gemsAfter;
        Strings expected;
    };
    // The cap is 9999 for bought gems. 9900 + 360 would be 10260 and is cut to 9999, and 9998 + 25
    // is cut the same way, both still a success. From 9999 upwards nothing can be added, so the
    // result is 1, and 12000 stays 12000 instead of being pulled down to the cap.
    const std::vector<Case> cases = {
        {"small pack", 5, PurchaseAnswer::Ok, "gem_pack_small", 10, {credited, ok}},
        {"huge pack", 0, PurchaseAnswer::Ok, "gem_pack_huge", 360, {credited, ok}},
        {"cut at the cap", 9900, PurchaseAnswer::Ok, "gem_pack_huge", 9999, {credited, ok}},
        {"one below the cap", 9998, PurchaseAnswer::Ok, "gem_pack_medium", 9999, {credited, ok}},
        {"at the cap credits nothing", 9999, PurchaseAnswer::Ok, "gem_pack_small", 9999, {failed}},
        {"above the cap keeps the gems", 12000, PurchaseAnswer::Ok, "gem_pack_large", 12000, {failed}},
        {"at the most gems held",
         MAX_ITEM_HELD,
         PurchaseAnswer::Ok,
         "gem_pack_huge",
         MAX_ITEM_HELD,
         {failed}},
        {"unknown product", 5, PurchaseAnswer::Ok, "gem_pack_other", 5, {failed}},
        {"failed purchase", 5, PurchaseAnswer::Fail, "gem_pack_small", 5, {failed}},
        {"cancelled purchase", 5, PurchaseAnswer::Cancel, "gem_pack_small", 5, {cancelled}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        store()->setItemGem(c.gems);
        // The rows that credit nothing also compare the file with gemsAfter, so the starting count
        // has to be on disk before the report.
        store()->saveSubData();
        plugin().reportPurchase(c.answer, c.product);
        EXPECT_TRUE(heard.empty()) << "nothing happens inside the store's call";
        drain();
        EXPECT_EQ(store()->getItemGem(), c.gemsAfter);
        EXPECT_EQ(savedGems(), c.gemsAfter);
        EXPECT_EQ(heard, c.expected);
    }
}

// With no game state the gems of a report are added to holdItemCount, and saveHoldItem() pays them
// in later under the same cap: 5 + 30 gives 35, 9990 + 30 is cut to 9999, and 12000 is left alone.
TEST_F(PurchaseLogic, PacksBoughtBeforeTheStoreExistsAreCreditedOnce)
{
    struct Case {
        int gems;
        int gemsAfter;
    };
    for (const Case c : {Case{5, 35}, Case{9990, 9999}, Case{12000, 12000}}) {
        SCOPED_TRACE(c.gems);
        reset(false);
        plugin().reportPurchase(PurchaseAnswer::Ok, "gem_pack_small");
        plugin().reportPurchase(PurchaseAnswer::Ok, "gem_pack_medium");
        // Repeats the medium pack under the same purchase. The held count stays 5 + 25 = 30, not
        // 55, and the repeat sends no third result.
        plugin().repeatLastAnswer();
        drain();
        EXPECT_EQ(logic->holdItemCount, 30);
        EXPECT_EQ(heard, (Strings{"IAPEndCallbackForPop:0", "IAPEndCallbackForPop:0"}));

        logic->saveHoldItem(); // still no store: the gems stay held
        EXPECT_EQ(logic->holdItemCount, 30);

        startStore()->setItemGem(c.gems);
        logic->saveHoldItem();
        // The second call finds nothing held. The first row is the one that would show a double
        // payment, as 65 gems; the other two already sit at or above the cap. The held count drops
        // to 0 even where the cap swallowed the gems.
        logic->saveHoldItem();
        plugin().repeatLastAnswer(); // the held purchases are known to the game state now
        drain();
        EXPECT_EQ(store()->getItemGem(), c.gemsAfter);
        EXPECT_EQ(savedGems(), c.gemsAfter);
        EXPECT_EQ(logic->holdItemCount, 0);
    }
}

// A purchase can be checked against the saved ones only once the game state is loaded. Until then
// the repeated one is held like a new one, and saveHoldItem() has to sort it out.
TEST_F(PurchaseLogic, APurchaseRepeatedBeforeTheStateIsReadIsNotPaidAgain)
{
    plugin().reportPurchase(PurchaseAnswer::Ok, "gem_pack_small");
    drain();
    const std::string paid = plugin().lastPurchaseId();
    ASSERT_EQ(savedGems(), INIT_ITEM_GEM + 5);

    // The next start: the store repeats the old purchase and hands over a new
    // one before the root scene has read the game state.
    logic.reset();
    // The restart is spelled out here instead of calling reset(), which would delete the sub file
    // and with it the record of the paid purchase.
    InitScene::resetSharedInstanceForTests();
    IAPController::destroyInstance();
    engine::MainQueue::instance().clear();
    InitScene::sharedInstance();
    logic = InAppPurchaseForCustom::create();
    drain();
    plugin().reportPurchase(PurchaseAnswer::Ok, "gem_pack_small", "", paid);
    plugin().reportPurchase(PurchaseAnswer::Ok, "gem_pack_medium");
    drain();
    // Both packs are counted for now, 5 + 25, although the 5 were paid before the restart. After
    // loading, 25 are added to the INIT_ITEM_GEM + 5 on disk.
    EXPECT_EQ(logic->holdItemCount, 30);

    startStore();
    logic->saveHoldItem();
    EXPECT_EQ(store()->getItemGem(), INIT_ITEM_GEM + 5 + 25);
    EXPECT_EQ(savedGems(), INIT_ITEM_GEM + 5 + 25);
    EXPECT_TRUE(store()->isPurchasePaid(plugin().lastPurchaseId()));
}

// An unknown price is an empty string, both before a list has come and for an index outside the
// four packs, so callers may pass any index.
TEST_F(PurchaseLogic, PricesComeFromTheProductList)
{
    EXPECT_FALSE(logic->isPriceGetEnd());
    EXPECT_EQ(logic->getPurchasePrice(0), "");
    logic->requestAppPurchasePrice();
    drain();
    EXPECT_EQ(heard, Strings{CALLBACK_IAP_PRICE_FOR_POP});
    EXPECT_TRUE(logic->isPriceGetEnd());
    EXPECT_EQ(logic->getPurchasePrice(0), "¥120");
    EXPECT_EQ(logic->getPurchasePrice(3), "¥4,800");
    EXPECT_EQ(logic->getPurchasePrice(4), "");
    EXPECT_EQ(logic->getPurchasePrice(-1), "");

    // An empty list or a failed request keeps the prices known.
    IAPController::getInstance()->onProductRequestSuccess({});
    plugin().setMode(host::ScriptMode::NotReady);
    logic->requestAppPurchasePrice();
    drain();
    // One price event from the first request, one from the empty list and one from the refused
    // request: a popup waiting for prices hears an end in each case.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(logic->getPurchasePrice(2), "¥2,400");

    // A list with a pack left unpriced is not complete.
    IAPController::getInstance()->onProductRequestSuccess(
        {{"gem_pack_small", IN_APP_PURCHASE_IDS[0], "", "¥120"},
         {"gem_pack_medium", IN_APP_PURCHASE_IDS[1], "", ""}});
    EXPECT_FALSE(logic->isPriceGetEnd());
}

// A start that is refused, for want of a product list or for an index with no pack such as 7,
// sends result 1 and never reaches the store, so the call log holds just the one purchase.
TEST_F(PurchaseLogic, StartsOnlyPacksTheStoreListed)
{
    logic->putAppPurchase(2);
    EXPECT_TRUE(host::CallLog::instance().find("purchase", "purchase").empty());
    EXPECT_EQ(heard, Strings{"IAPEndCallbackForPop:1"}) << "no product list yet";

    heard.clear();
    logic->requestAppPurchasePrice();
    drain();
    logic->putAppPurchase(7);
    logic->putAppPurchase(2);
    const auto started = host::CallLog::instance().find("purchase", "purchase");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].args, Strings{"gem_pack_large"});

    plugin().answerPurchase(PurchaseAnswer::Ok);
    drain();
    EXPECT_EQ(store()->getItemGem(), INIT_ITEM_GEM + 150);
    EXPECT_EQ(heard, (Strings{"IAPPriceEndCallbackForPop", "IAPEndCallbackForPop:1",
                              "ce_MenuItemBalloonAction", "IAPEndCallbackForPop:0"}));
}

// These reports carry no purchase id to recognise a repeat by, so the logic matches them against
// the purchases asked for. Each ask allows one ending, and a success with no open ask is ignored
// without an event.
TEST_F(PurchaseLogic, AStoreThatNamesNoPurchaseIsPaidOncePerPurchaseAsked)
{
    // The reports of an older store, straight to the controller.
    auto* iap = IAPController::getInstance();
    const host::Product small{"gem_pack_small", IN_APP_PURCHASE_IDS[0], "", "¥120"};
    logic->requestAppPurchasePrice();
    drain();
    heard.clear();
    const int start = store()->getItemGem();

    // Called straight on the controller, a report is handled inside the call, which is why no
    // drain stands between it and the gem check.
    iap->onSuccess(small); // nothing was asked
    EXPECT_EQ(store()->getItemGem(), start);
    logic->putAppPurchase(0);
    iap->onSuccess(small);
    iap->onSuccess(small); // the same answer again
    EXPECT_EQ(store()->getItemGem(), start + 5);
    EXPECT_EQ(savedGems(), start + 5);
    logic->putAppPurchase(0);
    logic->putAppPurchase(0);
    // Two asks are open; the failure uses up one and the first success the other, so the second
    // success pays nothing: start + 5 becomes start + 10, not start + 15.
    iap->onFailure(small, "declined"); // one of the two ends without gems
    iap->onSuccess(small);
    iap->onSuccess(small);
    EXPECT_EQ(store()->getItemGem(), start + 10);
    EXPECT_EQ(heard, (Strings{CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION, "IAPEndCallbackForPop:0",
                              "IAPEndCallbackForPop:1", CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION,
                              "IAPEndCallbackForPop:0"}));
}

TEST_F(PurchaseLogic, EndedPurchaseLogicHearsNoMoreReports)
{
    plugin().reportPurchase(PurchaseAnswer::Ok, "gem_pack_small");
    // The report is still in the queue at this point. When drained it finds no callback, so it
    // neither credits gems nor touches the freed logic.
    logic.reset(); // the last reference
    EXPECT_FALSE(IAPController::getInstance()->purchaseCallback);
    EXPECT_FALSE(IAPController::getInstance()->productCallback);
    drain();
    EXPECT_EQ(store()->getItemGem(), INIT_ITEM_GEM);
    EXPECT_TRUE(heard.empty());

    // A second purchase logic keeps its callbacks when an older one ends.
    auto first = InAppPurchaseForCustom::create();
    auto second = InAppPurchaseForCustom::create();
    // The end of the older logic must not clear what the newer one has since set on the shared
    // controller.
    first.reset();
    EXPECT_TRUE(IAPController::getInstance()->purchaseCallback);
}

// The status is 0 only when the restore succeeded and an item came back. The scripted store's own
// answer brings no item and gives 1; the last round brings one but ends in failure, which also
// gives 1.
TEST_F(PurchaseLogic, RestoreSaysWhetherAnythingCameBack)
{
    auto* iap = IAPController::getInstance();
    Strings restored;
    std::vector<int> ends;
    iap->restoreItemCallback = [&](const host::Product& p) { restored.push_back(p.name); };
    iap->restoreCallback = [&](IAPController::IAPStatus s) { ends.push_back(s); };

    iap->Restore();
    drain();
    iap->onRestored({"gem_pack_small", IN_APP_PURCHASE_IDS[0], "", ""});
    iap->onRestoreComplete(true, "");
    iap->Restore();
    iap->onRestored({"gem_pack_medium", IN_APP_PURCHASE_IDS[1], "", ""});
    iap->onRestoreComplete(false, "store said no");
    EXPECT_EQ(restored, (Strings{"gem_pack_small", "gem_pack_medium"}));
    EXPECT_EQ(ends, (std::vector<int>{1, 0, 1}));
}

// The extra reference in seen keeps the controller alive past destroyInstance(). The logic has to
// clear its callbacks on the controller it registered with, as asking for the current instance
// would no longer lead to this one.
TEST_F(PurchaseLogic, ControllerOutlivesThePurchaseLogicWhenItsOwnerGoesFirst)
{
    // At exit the controller's static owner can be taken down before the
    // root scene that holds the purchase logic.
    engine::RefPtr<IAPController> seen(IAPController::getInstance());
    InitScene::resetSharedInstanceForTests();
    IAPController::destroyInstance();
    ASSERT_TRUE(seen->purchaseCallback) << "still pointing at the live purchase logic";
    logic.reset();
    EXPECT_FALSE(seen->purchaseCallback) << "a freed purchase logic must not stay reachable";
    EXPECT_FALSE(seen->productCallback);
}

} // namespace
