// The dress-up scene: the lock state of each outfit from the table and the
// flags (and what its icon and texts show), the strip's width, what a tap
// wears, previews or offers, buying with medals or with gems making up the
// medals (paid once, owned and worn at once), the shop opened inside the
// scene, and the way back to the main screen.
#include "game/dressgacha/ShopPopup.h"
#include "game/frame/TextFormat.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/MainLayer.h"
#include "game/root/GameApplication.h"
#include "game/story/MedalUnlockPop.h"
#include "game/story/StoryChara.h"

#include "engine/event/EventCustom.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include "tests/game/dressgacha/DressFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

// The helpers find nodes by their child tags on each call and keep no pointers, so they show the
// scene as it stands after the last tap or frame. Those that can miss a node return null or a
// marker, so a test fails on a comparison.
class DressLayerTest : public testsupport::DressFixture {
protected:
    void TearDown() override
    {
        // The last test registers the real screens, so they are cleared after every test, before
        // the base class takes down the world they belong to.
        TransScenes::clearScreensForTests();
        DressFixture::TearDown();
    }
    MedalUnlockPop* unlockPop(DressLayer* layer)
    {
        // A popup that is closing may still be a child of the layer, so it counts as no offer. The
        // pointer is not owning: a test that uses it past a purchase must hold its own reference.
        auto* pop = dynamic_cast<MedalUnlockPop*>(layer->getChildByTag(DressLayer::TAG_UNLOCK_POP));
        return pop && !pop->isClosing() ? pop : nullptr;
    }
    std::string text(DressLayer* layer, int tag)
    {
        auto* label = dynamic_cast<Label*>(layer->getFlame()->getChildByTag(tag));
        // A missing label must differ from an empty one, because the free outfit expects its
        // condition text to be "".
        return label ? label->getString() : "<none>";
    }
    bool headingShown(DressLayer* layer)
    {
        // Only visibility is read, so the heading node has to exist even for an outfit that shows
        // none.
        return layer->getFlame()->getChildByTag(DressLayer::TAG_HEADING)->isVisible();
    }
    std::string body(DressLayer* layer) { return layer->getBody()->getDumpPicture(); }
    Button* popButton(MedalUnlockPop* pop, int tag)
    {
        // Null when the popup does not have that button at the moment, which the purchase loop
        // relies on to skip a press.
        return dynamic_cast<Button*>(pop->getPopup()->getChildByTag(tag));
    }
};

} // namespace

TEST_F(DressLayerTest, EachOutfitGetsItsLockStateIconAndTexts)
{
    // free, for sale, released by an ending, not released yet, owned, and a
    // trailing row without an icon
    useTable("db_dress_param", "0\t0\n1\t3000\n2\t5000\n3\t10000\n2\t8000\n-1\t0\n");
    // Flags count rows from 0 while icons count ids from 1: owned row 4 is outfit 5, and released
    // row 2 is outfit 3.
    storeDress({4}, {2}, {});
    auto layer = openDress();
    ASSERT_TRUE(layer);
    // Row 2 is for sale only because it was released. Row 4 has the same type and no release, but
    // being owned wins. The last, negative row gets no entry, so there are five states for six
    // rows.
    ASSERT_EQ(layer->lockTypes, (std::vector<int>{0, 2, 2, 3, 1}));
    EXPECT_EQ(layer->getIcon(6), nullptr);

    const Color3B grey = DressLayer::COLOR_GRAY;
    // The price is expected with a thousands separator. Outfit 3 uses the text of type 1 as well,
    // although its row is type 2: once released, it reads like any outfit for sale.
    auto forSale = [](const char* price) {
        return TextFormat::fill(ParamLoader::getDressUnlockTypeText(1), price);
    };
    struct Case {
        int id;
        Color3B tint;
        bool lockPieces;
        std::string condition;
        bool heading;
    } cases[] = {
        {1, Color3B::white(), false, "", false},
        {2, grey, false, forSale("3,000"), true},
        {3, grey, false, forSale("5,000"), true},
        {4, grey, true, ParamLoader::getDressUnlockTypeText(3), true},
        {5, Color3B::white(), false, ParamLoader::getParamText(DressLayer::TEXT_OWNED), true},
    };
    for (const Case& c : cases) {
        Button* icon = layer->getIcon(c.id);
        ASSERT_NE(icon, nullptr) << c.id;
        EXPECT_EQ(icon->getColor(), c.tint) << c.id;
        // The lock is made of several children with consecutive tags, and either all of them are
        // there or none.
        for (int p = 0; p < DressLayer::LOCK_PIECES; ++p)
            EXPECT_EQ(icon->getChildByTag(DressLayer::TAG_LOCK + p) != nullptr, c.lockPieces) << c.id;
        // The texts are filled directly, without a tap, so the frame is still expected on outfit 1
        // after the loop.
        layer->setText(c.id);
        EXPECT_EQ(text(layer.get(), DressLayer::TAG_NAME), ParamLoader::getDressAvatar(c.id));
        EXPECT_EQ(text(layer.get(), DressLayer::TAG_CONDITION), c.condition) << c.id;
        EXPECT_EQ(headingShown(layer.get()), c.heading) << c.id;
    }
    EXPECT_NE(layer->getIcon(1)->getChildByTag(DressLayer::TAG_ICON_FRAME), nullptr)
        << "the worn outfit is framed";
}

TEST_F(DressLayerTest, RowsWithoutAnIconOnlyAtTheEndAndTheWornOutfitStaysInRange)
{
    // Trailing negative rows are dropped, but one in the middle keeps its place and counts as
    // locked (3). The stored outfit is brought into range: 6 with two outfits shows 2, and -3
    // shows 1.
    struct Case {
        const char* rows;
        int stored;
        std::vector<int> locks;
        int shown;
    } cases[] = {
        // a negative row in the middle keeps the later outfits on their rows and flags
        {"0\t0\n-1\t0\n1\t3000\n", 1, {0, 3, 2}, 1},
        {"0\t0\n1\t3000\n-1\t0\n-2\t0\n", 2, {0, 2}, 2},
        {"0\t0\n1\t3000\n", 6, {0, 2}, 2},
        {"0\t0\n", -3, {0}, 1},
    };
    for (const Case& c : cases) {
        useTable("db_dress_param", c.rows);
        dm().setDressNow(1, c.stored);
        auto layer = openDress();
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->lockTypes, c.locks) << c.rows;
        EXPECT_EQ(layer->currentDress, c.shown) << c.rows;
        // The layer leaves the root before the next case opens its own, so two dress-up scenes
        // never stand side by side.
        root->removeChild(layer, true);
    }
}

TEST_F(DressLayerTest, AShortStripShrinksToItsIconsAndStaysCentred)
{
    // The widths fit 176 per icon plus 16, up to a limit of 628: two icons give 368, while four
    // would need 720 and are cut to 628.
    struct Case {
        const char* rows;
        float width;
    } cases[] = {{"0\t0\n", 192},
                 {"0\t0\n1\t10\n", 368},
                 {"0\t0\n1\t10\n1\t10\n1\t10\n", 628},
                 {"0\t0\n1\t10\n1\t10\n1\t10\n1\t10\n1\t10\n", 628}};
    for (const Case& c : cases) {
        useTable("db_dress_param", c.rows);
        auto layer = openDress();
        ASSERT_TRUE(layer);
        ScrollView* strip = layer->getScroll();
        EXPECT_FLOAT_EQ(strip->getContentSize().width, c.width) << c.rows;
        // Centring needs both checks: the position is the middle of the frame, and the anchor
        // makes the strip spread equally to both sides at any width.
        EXPECT_FLOAT_EQ(strip->getPositionX(), layer->getFlame()->getContentSize().width / 2);
        EXPECT_EQ(strip->getAnchorPoint(), Vec2(0.5f, 0.5f));
        root->removeChild(layer, true);
    }
}

TEST_F(DressLayerTest, ATapWearsPreviewsOrOffersAnOutfit)
{
    // the shipped table: 1 free, 2-3 for medals, 4-5 after an ending, 6 after the true ending
    storeDress({4}, {3}, {});
    auto layer = openDress();
    ASSERT_TRUE(layer);
    // The rows run in order on one layer, so each starts from the state the row before left. After
    // outfit 5 is worn, the previews of 2 and 6 change what is shown while the saved outfit stays
    // 5.
    struct Case {
        int id;
        int shown, worn;
        bool offer;
        const char* bodyPicture;
    } cases[] = {
        {1, 1, 1, false, "chara_story_body_ab_01_a.png"},      // the outfit shown: nothing
        {5, 5, 5, false, "chara_story_body_ab_a_dress05.png"}, // owned: worn and saved
        {2, 2, 5, true, "chara_story_body_ab_a_dress02.png"},  // for sale: previewed and offered
        {2, 2, 5, true, "chara_story_body_ab_a_dress02.png"},  // offered again while shown
        {6, 6, 5, false, "chara_story_body_ab_a_dress06.png"}, // locked: previewed only
        {6, 6, 5, false, "chara_story_body_ab_a_dress06.png"}, // locked and shown: nothing
        {1, 1, 1, false, "chara_story_body_ab_01_a.png"},      // free: worn again
    };
    for (const Case& c : cases) {
        // Calling the handler directly avoids the half-second wait that applies to taps on the
        // icon itself, so the rows can follow each other within a frame.
        layer->tapIconEvent(c.id);
        EXPECT_EQ(layer->currentDress, c.shown) << c.id;
        EXPECT_EQ(reloaded()->getDressNow(1), c.worn) << c.id << ": the worn outfit is saved at once";
        EXPECT_EQ(unlockPop(layer.get()) != nullptr, c.offer) << c.id;
        EXPECT_EQ(body(layer.get()), c.bodyPicture) << c.id;
        EXPECT_NE(layer->getIcon(c.id)->getChildByTag(DressLayer::TAG_ICON_FRAME), nullptr) << c.id;
        // An offer left open would be found again in the next row, and outfit 6 expects none.
        if (MedalUnlockPop* pop = unlockPop(layer.get())) pop->closePopup();
        runFrames(1);
    }

    // The stories dress the heroine in the outfit worn.
    layer->tapIconEvent(3); // released but not bought: a preview
    // A preview does not reach the stories: outfit 1 is still worn from the last row, so the
    // picture name stays plain until outfit 5 is put on.
    EXPECT_EQ(StoryChara::getBodyImageName("ab_01_b"), "chara_story_body_ab_01_b.png");
    if (MedalUnlockPop* pop = unlockPop(layer.get())) pop->closePopup();
    layer->tapIconEvent(5);
    EXPECT_EQ(StoryChara::getBodyImageName("ab_01_b"), "chara_story_body_ab_b_dress05.png");
}

TEST_F(DressLayerTest, IconTapsWithinHalfASecondCountOnce)
{
    auto layer = openDress();
    ASSERT_TRUE(layer);
    tapNode(layer->getIcon(2));
    ASSERT_NE(unlockPop(layer.get()), nullptr);
    // The offer is closed first, so that the dropped tap is down to the wait between taps and not
    // to an open popup.
    unlockPop(layer.get())->closePopup();
    runFrames(1);
    tapNode(layer->getIcon(3));
    EXPECT_EQ(layer->currentDress, 2) << "the second tap came too soon";
    runSeconds(0.5);
    tapNode(layer->getIcon(3));
    EXPECT_EQ(layer->currentDress, 3);
}

TEST_F(DressLayerTest, BuyingWithMedalsOrGemsMakesTheOutfitOwnedAndWornOnce)
{
    // Outfit 2 costs 3000 medals. With 2950, one gem adds 100 and 50 are left over; with 100, the
    // missing 2900 would take 29 gems, so nothing changes. The repeated presses show that the
    // price is taken once.
    struct Case {
        const char* what;
        int medals, gems;
        std::vector<int> presses; // buttons of the medal counter, tapped in turn
        bool bought;
        int medalsAfter, gemsAfter;
    } cases[] = {
        {"medals, tapped twice",
         3500,
         0,
         {MedalUnlockPop::TAG_UNLOCK, MedalUnlockPop::TAG_UNLOCK},
         true,
         500,
         0},
        {"medals made up with gems",
         2950,
         5,
         {MedalUnlockPop::TAG_EXCHANGE, MedalUnlockPop::TAG_EXCHANGE, MedalUnlockPop::TAG_EXCHANGE},
         true,
         50,
         4},
        {"too few of both", 100, 5, {MedalUnlockPop::TAG_EXCHANGE}, false, 100, 5},
    };
    for (const Case& c : cases) {
        // Takes back outfit 2 (row 1) if an earlier case bought it; storeDress only ever sets
        // flags, and its save then writes this change too.
        dm().setDressChange(1, 1, false);
        storeDress({}, {}, {}, 1);
        purse(c.medals, c.gems);
        auto layer = openDress();
        ASSERT_TRUE(layer);
        layer->tapIconEvent(2);
        runSeconds(0.6);
        MedalUnlockPop* pop = unlockPop(layer.get());
        ASSERT_NE(pop, nullptr) << c.what;
        // A purchase closes the popup, which may then leave the layer. This reference keeps it
        // valid for the remaining presses.
        RefPtr<MedalUnlockPop> keep(pop);
        for (int tag : c.presses) {
            if (Button* b = popButton(pop, tag); b && !pop->isClosing()) tapNode(b);
            runFrames(1);
        }
        // Reading a fresh copy from disk proves that flag, worn outfit and purse were all saved by
        // the purchase, not just changed in memory.
        auto saved = reloaded();
        EXPECT_EQ(saved->isDressChange(1, 1), c.bought) << c.what;
        EXPECT_EQ(saved->getDressNow(1), c.bought ? 2 : 1) << c.what;
        EXPECT_EQ(saved->getItemMedal(), c.medalsAfter) << c.what;
        EXPECT_EQ(saved->getItemGem(), c.gemsAfter) << c.what;
        // The open layer must follow the purchase as well, without being built again.
        EXPECT_EQ(layer->lockTypeOf(2), c.bought ? DressLayer::LOCK_OWNED : DressLayer::LOCK_FOR_SALE)
            << c.what;
        EXPECT_EQ(layer->getIcon(2)->getColor(), c.bought ? Color3B::white() : DressLayer::COLOR_GRAY)
            << c.what;
        if (c.bought) {
            EXPECT_EQ(text(layer.get(), DressLayer::TAG_CONDITION),
                      ParamLoader::getParamText(DressLayer::TEXT_OWNED));
            // Owned now: a tap on it wears it and never charges again.
            layer->tapIconEvent(1);
            // Outfit 1 was put on first because a tap on an outfit already shown and worn does
            // nothing and would prove nothing about charging.
            layer->tapIconEvent(2);
            EXPECT_EQ(unlockPop(layer.get()), nullptr) << c.what;
            EXPECT_EQ(reloaded()->getItemMedal(), c.medalsAfter) << c.what;
        }
        root->removeChild(layer, true);
    }
}

TEST_F(DressLayerTest, TheShopAndTheItemPopupOpenInsideTheScene)
{
    // With no gems the 2900 missing medals cannot be made up, which is what brings up the shop
    // button.
    purse(100, 0);
    auto layer = openDress();
    ASSERT_TRUE(layer);
    layer->tapIconEvent(2);
    runSeconds(0.6);
    MedalUnlockPop* pop = unlockPop(layer.get());
    ASSERT_NE(pop, nullptr);
    tapNode(popButton(pop, MedalUnlockPop::TAG_EXCHANGE)); // too few gems: shows the way to the shop
    runFrames(1);
    tapNode(popButton(pop, MedalUnlockPop::TAG_SHOP));
    runSeconds(0.5);
    auto* shop = dynamic_cast<ShopPopup*>(layer->getChildByTag(DressLayer::TAG_SHOP_POP));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), DressLayer::Z_POP);
    EXPECT_EQ(unlockPop(layer.get()), nullptr);
    shop->closePopup();
    runFrames(1);

    auto* d = director->getEventDispatcher();
    // The item popup opens on an event carrying three values; it is sent by hand here, as nothing
    // is bought in this test.
    d->dispatchCustomEvent(CUSTOM_EVENT_POP_GET_OPEN, Value(ValueVector{Value(0), Value(1), Value(1)}));
    EXPECT_NE(layer->getChildByTag(DressLayer::TAG_GET_POP), nullptr);
}

TEST_F(DressLayerTest, TheMainScreenOpensTheSceneAndTheReturnGoesBackOnce)
{
    todaysBonusTaken();
    GameApplication::registerScreens();
    root->transScenes->initMainScene();
    runSeconds(1);
    // Looks up the first child of the running scene on every call, since the scene changes during
    // the test; null when there is no scene or it is empty.
    auto runningLayer = [this]() -> Node* {
        Scene* scene = director->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front().get() : nullptr;
    };
    ASSERT_NE(dynamic_cast<MainLayer*>(runningLayer()), nullptr);
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_TRANS_DRESS_SCENE);
    runSeconds(1);
    auto* dress = dynamic_cast<DressLayer*>(runningLayer());
    ASSERT_NE(dress, nullptr);

    dress->returnAction();
    // The second call comes before any frame has run, like a double tap, and must not start
    // another scene change.
    dress->returnAction();
    // Its listeners went with the return: the next screen's are the only ones.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_SHOP_OPEN);
    // This has to be checked before time runs on: once the scene has changed, the raw pointer may
    // no longer be valid.
    EXPECT_EQ(dress->getChildByTag(DressLayer::TAG_SHOP_POP), nullptr);
    runSeconds(1);
    EXPECT_NE(dynamic_cast<MainLayer*>(runningLayer()), nullptr);
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_SHOP_OPEN);
    EXPECT_NE(runningLayer()->getChildByTag(MainLayer::TAG_POP_SHOP), nullptr)
        << "the main screen hears the shop";
}
