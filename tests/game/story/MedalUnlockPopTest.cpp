// The medal unlock and the unlock result popups: prices from the table,
// the gems that make up missing medals, the view each purse gets, what a
// payment takes and writes (once, saved with the unlock), what closing or
// the shop leaves alone, an entry already unlocked, an entry with no price,
// and the result popup's text and one-shot close. The main screen's road
// from the book's request to the broken lock closes the file.
#include "game/story/MedalUnlockPop.h"
#include "game/story/UnlockResultPop.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/mainscreen/MainLayer.h"
#include "game/story/DatabookPopup.h"
#include "game/story/DatabookScrollview.h"

#include "engine/event/EventCustom.h"
#include "engine/io/Plist.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::worldCentre;

using engine::Vec2;
using testsupport::runFrames;
using testsupport::runSeconds;

// Opens purchase popups over a purse of known size and checks both the game data in memory and the
// files on disk. purse() sets the starting amounts, open() shows the popup, press() taps its
// buttons, and savedSub() and savedGame() read back what was written. Completed purchases arrive
// in paid through unlockCallback. Tests that run several cases in one body must clear paid and
// reset the unlock flags themselves.
class MedalUnlockPopTest : public testsupport::GameFixture {
protected:
    // Type 0 opens an entry of the book and type 1 an outfit; value and index pick which. Without
    // a callback the popup is left with none at all, a case it has to survive.
    engine::RefPtr<MedalUnlockPop> open(int type, int value, int index, bool withCallback = true)
    {
        engine::RefPtr<MedalUnlockPop> pop = engine::makeRef<MedalUnlockPop>();
        if (!pop) return {};
        pop->init(type, value, index);
        if (withCallback) pop->unlockCallback = [this](int t, int v, int i) { paid.push_back({t, v, i}); };
        root->addChild(pop, 1010, 34);
        pop->startShowPopup();
        // Lets the popup finish appearing before a test locates its buttons.
        runSeconds(0.5);
        return pop;
    }

    // Saves as well as sets, so that the file already holds these amounts. A case that buys
    // nothing can then compare the file too.
    void purse(int medals, int gems)
    {
        dm().setItemMedal(medals);
        dm().setItemGem(gems);
        dm().saveSubData();
    }

    // Looks at the direct children of the popup's panel and gives null when the tag is absent. A
    // label inside a child needs a second lookup.
    engine::Node* child(MMBasePopup* pop, int tag) const { return pop->getPopup()->getChildByTag(tag); }

    // Taps a button of the popup (twice when asked: a double tap).
    void press(MMBasePopup* pop, int tag, int times = 1)
    {
        engine::Node* b = child(pop, tag);
        ASSERT_NE(b, nullptr) << tag;
        ASSERT_TRUE(b->isVisible()) << tag;
        // The position is taken before the first tap, since that tap may close the popup; the loop
        // does not touch the button again.
        const Vec2 at = worldCentre(b);
        for (int i = 0; i < times; ++i) {
            tap(at);
            runFrames(1);
        }
    }

    std::string savedSub(const std::string& key) const
    {
        // Reads the file anew on each call, so it shows what reached the disk. A missing file or
        // key gives an empty string, which differs from "0", so an unwritten flag cannot pass for
        // a cleared one.
        const auto map = engine::plist::readMapFile(dataDir + GameDM::FILE_SUB);
        return map && map->count(key) ? map->at(key).asString() : "";
    }
    // Unlock flags are kept in a different file from the purse, so a purchase has to save both.
    std::string savedGame(const std::string& key) const
    {
        const auto map = engine::plist::readMapFile(dataDir + GameDM::FILE_GAME);
        return map && map->count(key) ? map->at(key).asString() : "";
    }

    // One entry for each callback, holding type, value and index in that order.
    std::vector<std::vector<int>> paid;
};

TEST_F(MedalUnlockPopTest, PricesComeFromTheTableAndGemsMakeUpTheRest)
{
    // The opening and the branching scene use index 0, the other entries count from 1. Index 3 of
    // entry 3 and ending 5 lie just past their last rows.
    struct Price {
        int value, index, price;
    } prices[] = {
        {UNLOCK_DATABOOK_PARAM_OP, 0, 300},
        {1, 1, 300},
        {4, 2, 300},
        {5, 1, 500},
        {11, 2, 800},
        {UNLOCK_DATABOOK_PARAM_FORK, 0, 1000},
        {UNLOCK_DATABOOK_PARAM_END, 1, 2000},
        {UNLOCK_DATABOOK_PARAM_END, 4, 3000},
        // No row: not for sale, rather than free.
        {UNLOCK_DATABOOK_PARAM_END, 5, -1},
        {12, 1, -1},
        {3, 3, -1},
    };
    for (const Price& p : prices)
        EXPECT_EQ(MedalUnlockPop::databookPrice(p.value, p.index), p.price) << p.value << "/" << p.index;

    // One gem stands for 100 medals, rounded up: 100 missing cost 1 gem, 101 cost 2, and 1001 cost
    // 11.
    struct Gems {
        int shortMedals, gems;
    } gems[] = {{1, 1}, {50, 1}, {100, 1}, {101, 2}, {1000, 10}, {1001, 11}};
    for (const Gems& g : gems)
        EXPECT_EQ(MedalUnlockPop::gemsForShortfall(g.shortMedals), g.gems) << g.shortMedals;
}

TEST_F(MedalUnlockPopTest, PurseDecidesTheViewAndThePaymentTakesItOnce)
{
    // The branching scene costs 1,000 medals.
    struct Case {
        // View 0 pays in medals, view 1 fills the gap with gems, view 2 leads to the shop. With
        // 899 medals 101 are missing, so 2 gems are taken and 899 + 200 - 1000 = 99 stay. With
        // none, 10 gems are needed, and 9 are too few.
        const char* name;
        int medals, gems;
        int view, needGem;
        bool pays;
        int medalsAfter, gemsAfter;
    } cases[] = {
        {"exactly enough medals", 1000, 0, 0, 0, true, 0, 0},
        {"more medals than needed", 1500, 3, 0, 0, true, 500, 3},
        {"950 and 3 gems: one gem, 50 change", 950, 3, 1, 1, true, 50, 2},
        {"900 and 1 gem: no change", 900, 1, 1, 1, true, 0, 0},
        {"899 and 2 gems", 899, 2, 1, 2, true, 99, 0},
        {"0 and 9 gems: the shop", 0, 9, 2, 10, false, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Locked again for each case and saved, because an entry that is already open is not
        // charged and because the unpaid case expects "0" in the file.
        dm().setDataForkUnlock(false);
        dm().saveGameData();
        purse(c.medals, c.gems);
        paid.clear();
        auto pop = open(0, UNLOCK_DATABOOK_PARAM_FORK, 0);
        ASSERT_TRUE(pop);
        EXPECT_EQ(pop->viewType, c.view);
        EXPECT_EQ(pop->medalPrice, 1000);
        if (c.view > 0) {
            EXPECT_EQ(pop->needGem, c.needGem);
        }
        if (c.view == 0) {
            // A double tap: the second one must neither charge again nor call back again.
            press(pop.get(), MedalUnlockPop::TAG_UNLOCK, 2);
        } else {
            // The gem views have no direct unlock button. The first press of exchange brings up
            // the gem panel, and the payment is a further step.
            EXPECT_EQ(child(pop.get(), MedalUnlockPop::TAG_UNLOCK), nullptr);
            press(pop.get(), MedalUnlockPop::TAG_EXCHANGE);
            ASSERT_NE(child(pop.get(), MedalUnlockPop::TAG_GEM_NEED), nullptr);
            auto* needLabel = dynamic_cast<engine::Label*>(
                child(pop.get(), MedalUnlockPop::TAG_GEM_NEED)->getChildByTag(MedalUnlockPop::TAG_GEM_LABEL));
            EXPECT_EQ(needLabel->getString(), std::to_string(c.needGem));
            if (c.view == 2) {
                // The exchange button stays in the panel but is hidden, and the shop button
                // appears, so this purse has nothing to press that could pay.
                EXPECT_FALSE(child(pop.get(), MedalUnlockPop::TAG_EXCHANGE)->isVisible());
                EXPECT_NE(child(pop.get(), MedalUnlockPop::TAG_SHOP), nullptr);
            } else {
                // The same tag now stands for the paying step, since the gem panel is already
                // open. It is tapped twice for the same reason as the medal payment.
                press(pop.get(), MedalUnlockPop::TAG_EXCHANGE, 2);
            }
        }
        EXPECT_EQ(paid.size(), c.pays ? 1u : 0u);
        EXPECT_EQ(dm().isDataForkUnlock(), c.pays);
        EXPECT_EQ(pop->getParent() == nullptr, c.pays) << "a payment closes the popup at once";
        // On disk together with the unlock: a kill now loses nothing and gives nothing.
        EXPECT_EQ(savedSub("ItemMedal"), std::to_string(c.medalsAfter));
        EXPECT_EQ(savedSub("ItemGem"), std::to_string(c.gemsAfter));
        EXPECT_EQ(savedGame("DataForkUnlock"), c.pays ? "1" : "0");
        // A popup that was not paid is still attached and would lie under the one of the next
        // case.
        if (pop->getParent()) pop->removeFromParent();
    }
}

TEST_F(MedalUnlockPopTest, EachEntryWritesOnlyItsOwnFlag)
{
    // Entries with an index are stored as bits counted from index 1, so index 2 sets the second
    // bit and the file holds "2". The opening and the branching scene are plain flags, hence "1".
    struct Case {
        int value, index;
        const char* key;
        const char* bits;
    } cases[] = {
        {UNLOCK_DATABOOK_PARAM_OP, 0, "DataOpeningUnlock", "1"},
        {UNLOCK_DATABOOK_PARAM_FORK, 0, "DataForkUnlock", "1"},
        {UNLOCK_DATABOOK_PARAM_END, 2, "DataCompleteUnlock", "2"},
        {3, 2, "DataStoryUnlock03", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Puts the flags of the previous case back to locked. It runs before purse(), so that the
        // amounts set there are the ones that stand.
        dm().setInitDataAll();
        purse(5000, 0);
        auto pop = open(0, c.value, c.index);
        press(pop.get(), MedalUnlockPop::TAG_UNLOCK);
        EXPECT_EQ(savedGame(c.key), c.bits);
        // The other keys must read "0" and not merely differ, which catches a write under a
        // neighbouring key.
        for (const char* other :
             {"DataOpeningUnlock", "DataForkUnlock", "DataCompleteUnlock", "DataStoryUnlock03"})
            if (std::string(other) != c.key) {
                EXPECT_EQ(savedGame(other), "0") << other;
            }
        // The callback gets the three numbers the popup was opened with, unchanged, not the bit
        // position used for storage.
        EXPECT_EQ(paid, (std::vector<std::vector<int>>{{0, c.value, c.index}}));
        paid.clear();
    }
}

TEST_F(MedalUnlockPopTest, WaysOutThatBuyNothing)
{
    // Against 1,000 medals this purse lacks 900, which 9 gems just cover, so the first popup could
    // be paid but is closed. Against 2,000 it lacks 1,900, which takes 19 gems, so the second
    // offers the shop.
    purse(100, 9);
    struct Case {
        const char* name;
        int value, index;
        int button;
        bool shop;
    } cases[] = {
        {"closed with its close button", UNLOCK_DATABOOK_PARAM_FORK, 0, MedalUnlockPop::TAG_CLOSE, false},
        {"sent to the shop", UNLOCK_DATABOOK_PARAM_END, 1, MedalUnlockPop::TAG_SHOP, true},
    };
    // Counts over both cases without a reset, which works because the case that must not open the
    // shop runs first.
    int shops = 0;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        CUSTOM_EVENT_POP_SHOP_OPEN, [&shops](engine::EventCustom*) { ++shops; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pop = open(0, c.value, c.index);
        // The shop button is there only after exchange has opened the gem panel.
        if (c.shop) press(pop.get(), MedalUnlockPop::TAG_EXCHANGE);
        press(pop.get(), c.button);
        runSeconds(0.3);
        EXPECT_EQ(pop->getParent(), nullptr);
        EXPECT_EQ(shops, c.shop ? 1 : 0);
    }
    // The listener writes to a local counter, so it has to go before this function returns.
    director->getEventDispatcher()->removeEventListener(listener);
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(dm().getItemMedal(), 100);
    EXPECT_EQ(dm().getItemGem(), 9);
    EXPECT_FALSE(dm().isDataForkUnlock());
    // The flags count from 0, so this is the ending opened above with index 1.
    EXPECT_FALSE(dm().isDataCompleteUnlock(0));
}

TEST_F(MedalUnlockPopTest, UnlockedAlreadyOrWithoutPriceIsNeverCharged)
{
    purse(5000, 10);
    {
        SCOPED_TRACE("bought since the popup opened");
        auto pop = open(0, 2, 1);
        // Storage counts from 0, so this unlocks the very entry the popup offers as index 1. The
        // popup was opened while it was locked, so the check has to happen at the moment of
        // payment.
        dm().setDataStoryUnlock(2, 0, true);
        press(pop.get(), MedalUnlockPop::TAG_UNLOCK);
        EXPECT_EQ(dm().getItemMedal(), 5000);
        EXPECT_TRUE(paid.empty());
        // It closes without a charge and without the callback, as there is nothing left to sell.
        EXPECT_EQ(pop->getParent(), nullptr);
    }
    {
        SCOPED_TRACE("no price row");
        auto pop = open(0, UNLOCK_DATABOOK_PARAM_END, 5);
        EXPECT_FALSE(pop->isForSale);
        auto* unlock = dynamic_cast<engine::Button*>(child(pop.get(), MedalUnlockPop::TAG_UNLOCK));
        ASSERT_NE(unlock, nullptr);
        // The button is shown but disabled, so the player sees the offer without being able to
        // take it.
        EXPECT_FALSE(unlock->isEnabled());
        // Both payments are called directly, past the disabled button, to show that each refuses
        // by itself when there is no price.
        pop->consumeMedal();
        pop->consumeGem();
        EXPECT_EQ(dm().getItemMedal(), 5000);
        EXPECT_EQ(dm().getDataCompleteUnlockBit(), 0);
        // Unlike the entry that was already open, a refused sale leaves the popup up, so the test
        // removes it.
        EXPECT_NE(pop->getParent(), nullptr);
        pop->removeFromParent();
    }
    {
        SCOPED_TRACE("no owner's callback: paid, then closed all the same");
        auto pop = open(0, 2, 2, false);
        press(pop.get(), MedalUnlockPop::TAG_UNLOCK);
        // The two blocks before took nothing, so the purse still held 5,000 and this entry cost
        // 300.
        EXPECT_EQ(dm().getItemMedal(), 4700);
        EXPECT_EQ(pop->getParent(), nullptr);
    }
}

TEST_F(MedalUnlockPopTest, OutfitIsSoldAtItsTablePrice)
{
    purse(3000, 0);
    // Type 1 takes its price from the outfit table and not from the book's. The 3,000 medals have
    // to cover that price, or the direct unlock button would be missing.
    auto pop = open(1, 2, 0);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->medalPrice, ParamLoader::getDressParam(2).medalPrice);
    EXPECT_NE(child(pop.get(), MedalUnlockPop::TAG_NOTE), nullptr);
    press(pop.get(), MedalUnlockPop::TAG_UNLOCK);
    // The outfit sold as value 2 is read back with 1 as its second number, while the callback
    // still reports 2.
    EXPECT_TRUE(dm().isDressChange(1, 1));
    EXPECT_EQ(dm().getItemMedal(), 3000 - pop->medalPrice);
    EXPECT_EQ(paid, (std::vector<std::vector<int>>{{1, 2, 0}}));
}

TEST_F(MedalUnlockPopTest, ResultNamesTheEntryAndClosesOnce)
{
    // The three special entries take their names from the text table. The others are built from
    // two numbers padded to two digits: entry 3, index 2 becomes "03-02".
    struct Case {
        int key, index;
        std::string name;
    } cases[] = {
        {UNLOCK_DATABOOK_PARAM_OP, 0, ParamLoader::getParamText(55)},
        {UNLOCK_DATABOOK_PARAM_FORK, 0, ParamLoader::getParamText(56)},
        {UNLOCK_DATABOOK_PARAM_END, 4, ParamLoader::getParamText(60)},
        {11, 1, "11-01"},
        {3, 2, "03-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<UnlockResultPop> pop = engine::makeRef<UnlockResultPop>();
        ASSERT_TRUE(pop);
        pop->init(c.key, c.index);
        std::vector<std::pair<int, int>> closed;
        pop->closeCallback = [&closed](int k, int i) { closed.push_back({k, i}); };
        root->addChild(pop, 1010, 35);
        pop->startShowPopup();
        const std::string text =
            dynamic_cast<engine::Label*>(child(pop.get(), UnlockResultPop::TAG_TEXT))->getString();
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        // The name is put in place of a marker in the text; a marker left over would mean the name
        // never went in.
        EXPECT_EQ(text.find("%s"), std::string::npos);
        runSeconds(2.0); // the close button flies in after 0.5 s
        // Tapped twice, yet the owner must hear of the close once, with the key and index given to
        // init().
        press(pop.get(), UnlockResultPop::TAG_CLOSE, 2);
        EXPECT_EQ(closed, (std::vector<std::pair<int, int>>{{c.key, c.index}}));
        EXPECT_EQ(pop->getParent(), nullptr);
    }

    SCOPED_TRACE("without an owner's callback it still closes");
    engine::RefPtr<UnlockResultPop> pop = engine::makeRef<UnlockResultPop>();
    ASSERT_TRUE(pop);
    pop->init(1, 1);
    root->addChild(pop, 1010, 35);
    pop->startShowPopup();
    runSeconds(2.0);
    press(pop.get(), UnlockResultPop::TAG_CLOSE);
    EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(MedalUnlockPopTest, MainScreenRunsTheBooksPurchaseToTheBrokenLock)
{
    todaysBonusTaken();
    dm().setInitPlay(1, true);
    dm().setUnlockStoryNowStage(0, true);
    // Story flags count from 0, so this marks index 2 of stage 1 as seen, the entry bought below.
    dm().setUnlockStory(1, 1, true);
    purse(1000, 0);
    dm().saveDataAll();
    engine::RefPtr<MainLayer> main = engine::makeRef<MainLayer>();
    ASSERT_TRUE(main && main->init(MainLayer::FROM_OTHER));
    auto scene = engine::Scene::create();
    scene->addChild(main);
    director->pushScene(scene);
    runFrames(2);

    auto* d = director->getEventDispatcher();
    d->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_DATA);
    EXPECT_FALSE(main->running);
    auto* book = dynamic_cast<DatabookPopup*>(main->getChildByTag(MainLayer::TAG_POP_DATABOOK));
    ASSERT_NE(book, nullptr);
    // The same order as the popup's own numbers: type 0, value 1, index 2.
    engine::ValueVector request{engine::Value(0), engine::Value(1), engine::Value(2)};
    d->dispatchCustomEvent(CUSTOM_EVENT_POP_UNLOCK_OPEN, engine::Value(request));
    // Sent again in the same frame, before the first popup has finished appearing, as two quick
    // taps in the book would do.
    d->dispatchCustomEvent(CUSTOM_EVENT_POP_UNLOCK_OPEN, engine::Value(request));
    runSeconds(0.5);
    auto* pop = dynamic_cast<MedalUnlockPop*>(main->getChildByTag(MainLayer::TAG_POP_UNLOCK));
    ASSERT_NE(pop, nullptr);
    // Counted by hand, because a lookup by tag gives back one child even when there are two.
    int unlockPopups = 0;
    for (engine::Node* c : main->getChildren())
        unlockPopups += c->getTag() == MainLayer::TAG_POP_UNLOCK;
    EXPECT_EQ(unlockPopups, 1) << "one purchase at a time";

    press(pop, MedalUnlockPop::TAG_UNLOCK, 2);
    // The entry costs 300. A second charge from the double tap would have left 400.
    EXPECT_EQ(dm().getItemMedal(), 700);
    // No time has run since the payment, so the result popup has to be put up by the purchase
    // itself.
    auto* result = dynamic_cast<UnlockResultPop*>(main->getChildByTag(MainLayer::TAG_POP_UNLOCK_RESULT));
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(main->running) << "the book still holds the screen";
    runSeconds(2.0);
    // Closing the result is what lets the book open the entry; until then the book has been
    // waiting underneath.
    press(result, UnlockResultPop::TAG_CLOSE);
    runSeconds(0.5);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_UNLOCK_RESULT), nullptr);
    engine::Button* entry = book->getScrollview()->getEntryButton(401);
    EXPECT_EQ(entry->getChildByTag(DatabookScrollview::TAG_LOCK_LABEL), nullptr) << "the lock has broken";
    auto* medals = dynamic_cast<engine::Label*>(book->getPopup()
                                                    ->getChildByTag(DatabookPopup::TAG_MEDAL_FRAME)
                                                    ->getChildByTag(DatabookPopup::TAG_MEDAL_LABEL));
    // The book stayed open through the purchase, so its own medal count has to be refreshed and
    // not merely read on opening.
    EXPECT_EQ(medals->getString(), "700");
    // Leaves the main screen and lets the change of scene take effect before the fixture is torn
    // down.
    director->popScene();
    runFrames(2);
}

} // namespace
