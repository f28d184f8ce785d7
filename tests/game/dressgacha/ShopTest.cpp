// The gem shop: the menu button and its gem balloon, the video offer (paid
// once, with no ceiling, resting 300 s across closes, given up after a return
// to the front with no answer), a shop that sells nothing, and the purchase
// start it still carries, through the scripted store.
#include "game/dressgacha/ShopButton.h"
#include "game/dressgacha/ShopMovieAdButton.h"
#include "game/dressgacha/ShopPopup.h"

#include "engine/io/Plist.h"
#include "engine/io/UserDefault.h"
#include "engine/text/Label.h"
#include "engine/ui/MessageBox.h"
#include "host/scripted/ScriptedPurchasePlugin.h"
#include "host/scripted/ScriptedVideoAds.h"

#include "game/frame/GameConst.h"
#include "game/toolkit/MMUtil.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using testsupport::worldCentre;

using engine::Vec2;
using testsupport::runFrames;

// Opens real popups under the fixture's root scene, taps them at their world position and answers
// through the scripted video and purchase services. Results are read from the game state, the
// saved files, the labels shown and the event counts in heard.
class ShopTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the listeners below need its director. User defaults and
        // message boxes are shared by the whole process, so both are emptied; the record is
        // cleared separately since tests count the boxes in it.
        GameFixture::SetUp();
        engine::UserDefault::getInstance().resetForTests();
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        auto* d = director->getEventDispatcher();
        // Counts by name. Reading a name that was never heard yields 0, so a test can also check
        // that an event did not come.
        for (const char* name : {CUSTOM_EVENT_POP_GET_OPEN, CUSTOM_EVENT_POP_SHOP_OPEN,
                                 CUSTOM_EVENT_MENU_MAIN_SHOP, CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION})
            d->addCustomEventListener(name, [this, name](engine::EventCustom*) { ++heard[name]; });
    }
    void TearDown() override
    {
        engine::UserDefault::getInstance().resetForTests();
        GameFixture::TearDown();
    }

    // The root scene holds the popup once it is added, so the plain pointer serves until close();
    // afterwards tests take a new one from here. The frames run let the opening finish before a
    // test taps.
    ShopPopup* open()
    {
        auto shop = engine::makeRef<ShopPopup>();
        if (!shop) return nullptr;
        root->addChild(shop, 1000, 25);
        shop->startShowPopup();
        testsupport::runSeconds(0.6);
        return shop.get();
    }
    // The shop asks no prices itself; a purchase needs the store's products.
    ShopPopup* openWithProducts()
    {
        ShopPopup* shop = open();
        if (!shop) return nullptr;
        // Without a product list the purchase logic refuses every start. The answer comes through
        // the main-thread queue, hence the frames after the request.
        shop->checkGetItemPrice();
        runFrames(2);
        return shop;
    }
    void close(ShopPopup* shop)
    {
        shop->startClosePopup(1);
        testsupport::runSeconds(0.5);
    }
    ShopMovieAdButton* movie(ShopPopup* shop) { return shop->getMovieButton(); }
    engine::Button* movieButton(ShopPopup* shop) { return movie(shop)->getButton(); }
    // A null node, a missing child or a child that is not a label all give an empty string, so a
    // wrong tree fails the comparison instead of crashing the test.
    std::string label(engine::Node* n, int tag)
    {
        auto* l = n ? dynamic_cast<engine::Label*>(n->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : "";
    }
    std::string shownCount(ShopPopup* shop)
    {
        return label(shop->pictureChild(ShopPopup::TAG_GEM_FRAME), ShopPopup::TAG_COUNT);
    }
    // Empty when the file or the key is missing, which keeps "never saved" apart from a saved "0".
    std::string saved(const char* file, const char* key) const
    {
        const auto map = engine::plist::readMapFile(dataDir + file);
        return map && map->count(key) ? map->at(key).asString() : "";
    }
    // The unchecked cast is valid only while the scripted services are installed; the same goes
    // for store().
    host::ScriptedVideoAds& video()
    {
        return static_cast<host::ScriptedVideoAds&>(host::Services::videoAds());
    }
    host::ScriptedPurchasePlugin& store()
    {
        return static_cast<host::ScriptedPurchasePlugin&>(host::Services::purchase());
    }

    std::map<std::string, int> heard;
};

// The balloon and the menu button open the shop through different events but share one half-second
// guard, so tapping both in a row opens it once. The second tap counts again after 0.6 s.
TEST_F(ShopTest, MenuButtonAndBalloonShareOneGuard)
{
    dm().setItemGem(1234);
    auto button = ShopButton::create();
    ASSERT_TRUE(button);
    root->addChild(button);
    runFrames(1);
    EXPECT_EQ(label(button->getBalloon(), ShopButton::TAG_COUNT), "1234") << "no separators on the balloon";
    dm().setItemGem(12);
    // The purchase logic sends this same event after a credit. The balloon rereads the count
    // inside the dispatch, so no frame is needed before the check.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
    EXPECT_EQ(label(button->getBalloon(), ShopButton::TAG_COUNT), "12");

    tap(worldCentre(button->getBalloon()));
    tap(worldCentre(button->getButton()));
    EXPECT_EQ(heard[CUSTOM_EVENT_POP_SHOP_OPEN], 1);
    EXPECT_EQ(heard[CUSTOM_EVENT_MENU_MAIN_SHOP], 0) << "within the half second";
    testsupport::runSeconds(0.6);
    tap(worldCentre(button->getButton()));
    EXPECT_EQ(heard[CUSTOM_EVENT_MENU_MAIN_SHOP], 1);

    button->setMenuEnabled(false);
    EXPECT_FALSE(button->getButton()->isEnabled());
    EXPECT_TRUE(button->getBalloon()->isEnabled()) << "only the menu button goes off";
}

// Pays 3 gems for one video: 1000 becomes 1003, and the doubled answer does not make it 1006. The
// payment and the start of the rest are both on disk at once, so closing the shop cannot shorten
// the rest.
TEST_F(ShopTest, VideoPaysOnceThenRestsAcrossCloses)
{
    dm().setItemGem(1000);
    video().setVideoReady(true);
    video().setMode(host::ScriptMode::AnswersTwice);
    ShopPopup* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shownCount(shop), "1,000");
    ASSERT_TRUE(movie(shop)->movieReady);

    tap(worldCentre(movieButton(shop)));
    // The close button is off while an answer is awaited and comes back with it, so the popup
    // cannot go away under a running video.
    EXPECT_FALSE(dynamic_cast<engine::Widget*>(shop->pictureChild(ShopPopup::TAG_CLOSE))->isEnabled());
    video().answerVideo(host::VideoAnswer::Complete);
    runFrames(2);
    EXPECT_EQ(dm().getItemGem(), 1003) << "the second answer pays nothing";
    EXPECT_EQ(saved(GameDM::FILE_SUB, "ItemGem"), "1003");
    EXPECT_EQ(saved(GameDM::FILE_GAME, "MovieAdEnable01"), "0");
    EXPECT_EQ(shownCount(shop), "1,003");
    EXPECT_FALSE(movieButton(shop)->isEnabled());
    EXPECT_TRUE(dynamic_cast<engine::Widget*>(shop->pictureChild(ShopPopup::TAG_CLOSE))->isEnabled());
    testsupport::runSeconds(0.4);
    EXPECT_EQ(heard[CUSTOM_EVENT_POP_GET_OPEN], 1);
    testsupport::runSeconds(1);
    // Little more than a second of the 300 has passed, so the text shows four minutes and
    // fifty-odd seconds. Leaving out the last digit keeps the check from depending on the exact
    // second.
    EXPECT_NE(label(movie(shop), ShopMovieAdButton::TAG_TEXT).find("0:04:5"), std::string::npos);

    // Closed and opened again within the rest: still off; after it: on at once.
    close(shop);
    // Moves the wall clock without running frames. 100 s is still inside the rest; the further 200
    // s, on top of the frames played, take it past 300.
    engine::Clock::instance().shiftWall(100);
    shop = open();
    EXPECT_FALSE(movie(shop)->movieReady);
    close(shop);
    engine::Clock::instance().shiftWall(200);
    shop = open();
    EXPECT_TRUE(movie(shop)->movieReady);
    EXPECT_TRUE(movieButton(shop)->isEnabled());
    EXPECT_EQ(saved(GameDM::FILE_GAME, "MovieAdEnable01"), "1");
}

// A reward like every other video's: only bought gems stop at MAX_ITEM_GEM.
TEST_F(ShopTest, VideoGemsHaveNoCeiling)
{
    // Three gems a video, straight through the limit for bought gems: 9997 becomes 10000 and 9999
    // becomes 10002, where a purchase would be cut or refused.
    struct Case {
        int gems, after;
    } cases[] = {{9990, 9993}, {9997, 10000}, {9999, 10002}, {12000, 12003}};
    video().setVideoReady(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        dm().setItemGem(c.gems);
        // The video paid in the row before has started the rest, which would leave the button off
        // for this row.
        dm().setMovieAd01Enable(true);
        ShopPopup* shop = open();
        tap(worldCentre(movieButton(shop)));
        video().answerVideo(host::VideoAnswer::Complete);
        runFrames(2);
        EXPECT_EQ(dm().getItemGem(), c.after);
        close(shop);
    }
}

// Three ways to end without a reward: no video to show, a cancelled one, and one that never
// answers. Each has to turn the close button back on, and a cancel must not start the rest.
TEST_F(ShopTest, UnwatchedVideoGivesNothingAndFreesTheShop)
{
    dm().setItemGem(5);
    ShopPopup* shop = open();
    auto* closeButton = dynamic_cast<engine::Widget*>(shop->pictureChild(ShopPopup::TAG_CLOSE));

    tap(worldCentre(movieButton(shop))); // no video ready
    EXPECT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_TRUE(closeButton->isEnabled());
    engine::MessageBox::closeAll();

    video().setVideoReady(true);
    testsupport::runSeconds(0.6);
    tap(worldCentre(movieButton(shop)));
    video().answerVideo(host::VideoAnswer::Cancel);
    runFrames(2);
    EXPECT_EQ(dm().getItemGem(), 5);
    EXPECT_TRUE(movie(shop)->movieReady);
    EXPECT_TRUE(closeButton->isEnabled());

    // An answer that never comes: the return to the front gives up on it.
    video().setMode(host::ScriptMode::NeverAnswers);
    testsupport::runSeconds(0.6);
    tap(worldCentre(movieButton(shop)));
    EXPECT_FALSE(closeButton->isEnabled());
    // The return to the front starts a short wait for the answer, and 1.1 s outlasts it. Once
    // moviePending is false, a completion that still arrives is ignored, even one that reports
    // success.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_APP_FOREGROUND);
    testsupport::runSeconds(1.1);
    EXPECT_TRUE(closeButton->isEnabled());
    EXPECT_FALSE(movie(shop)->moviePending);
    // and a late answer after that pays nothing.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON,
                                                        engine::Value(true));
    EXPECT_EQ(dm().getItemGem(), 5);
}

// The shop shows its title, the gems and the video, and nothing to buy: no
// pack row, buy button or sale balloon, and no price asked of the store. A
// price list that comes all the same changes nothing.
TEST_F(ShopTest, ShopSellsNothing)
{
    // The call log may already hold product requests made before the shop opened, so the test
    // compares counts instead of expecting none.
    const size_t before = host::CallLog::instance().find("purchase", "products").size();
    ShopPopup* shop = open();
    runFrames(2);
    EXPECT_EQ(host::CallLog::instance().find("purchase", "products").size(), before);
    for (int tag : {2, 3, 4, 5, 7, 8, 9, 10, 20, 21, 22}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(shop->pictureChild(tag), nullptr);
    }
    EXPECT_NE(shop->pictureChild(ShopPopup::TAG_TITLE), nullptr);
    EXPECT_NE(shop->pictureChild(ShopPopup::TAG_GEM_FRAME), nullptr);
    EXPECT_NE(shop->getMovieButton(), nullptr);
    director->getEventDispatcher()->dispatchCustomEvent(CALLBACK_IAP_PRICE_FOR_POP);
    EXPECT_EQ(shop->pictureChild(ShopPopup::TAG_PACK_ROW), nullptr);
}

// Nothing in the shop starts a purchase; the start it carries still refuses
// a pack whose gems would pass MAX_ITEM_GEM and credits what the store reports.
TEST_F(ShopTest, PurchaseStartChecksTheCeilingAndCreditsOnce)
{
    // Exactly reaching 9999 is allowed, one more is not: 9994 + 5 passes and 9995 + 5 = 10000 is
    // refused, as is 9700 + 360 = 10060. Unlike a report, which is cut at the cap, a start is
    // refused before the store is asked, so nobody pays for gems that would be lost.
    struct Case {
        int gems, pack;
        bool allowed;
        int after;
    } cases[] = {{0, 0, true, 5},
                 {9994, 0, true, 9999},
                 {9995, 0, false, 9995},
                 {9000, 3, true, 9360},
                 {9700, 3, false, 9700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gems) + " + pack " + std::to_string(c.pack));
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        dm().setItemGem(c.gems);
        ShopPopup* shop = openWithProducts();
        // The log keeps growing over the rows, so the purchases of this row are counted as a
        // difference.
        const size_t before = host::CallLog::instance().find("purchase", "purchase").size();
        EXPECT_EQ(shop->startAppPurchase(c.pack), c.allowed);
        const size_t asked = host::CallLog::instance().find("purchase", "purchase").size() - before;
        EXPECT_EQ(asked, c.allowed ? 1u : 0u);
        if (c.allowed) {
            EXPECT_TRUE(shop->purchasing);
            EXPECT_NE(shop->getChildByTag(ShopPopup::TAG_EFFECT), nullptr);
            store().answerPurchase(host::PurchaseAnswer::Ok);
            runFrames(2);
        } else {
            ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
        }
        EXPECT_EQ(dm().getItemGem(), c.after);
        // A refused start saves nothing, and setItemGem() above was not followed by a save, so the
        // file is compared only after a credit.
        if (c.allowed) {
            EXPECT_EQ(saved(GameDM::FILE_SUB, "ItemGem"), std::to_string(c.after));
        }
        EXPECT_EQ(shownCount(shop), MMUtil::convertCommaSeparatedNumber(c.after, 3));
        EXPECT_FALSE(shop->purchasing);
        EXPECT_EQ(shop->getChildByTag(ShopPopup::TAG_EFFECT), nullptr);
        close(shop);
    }
}

// While one purchase waits, a second start returns false and does not reach the store. The single
// message box at the end is the failure's, so the refused second start shows none of its own.
TEST_F(ShopTest, FailedPurchaseChangesNothingAndSaysSo)
{
    dm().setItemGem(7);
    ShopPopup* shop = openWithProducts();
    auto* closeButton = dynamic_cast<engine::Widget*>(shop->pictureChild(ShopPopup::TAG_CLOSE));
    EXPECT_TRUE(shop->startAppPurchase(1));
    EXPECT_FALSE(shop->startAppPurchase(2)); // one purchase at a time
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_EQ(store().waitingPurchases(), 1u);
    store().answerPurchase(host::PurchaseAnswer::Fail);
    runFrames(2);
    EXPECT_EQ(dm().getItemGem(), 7);
    EXPECT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_TRUE(closeButton->isEnabled());
}

} // namespace
