// Outfits an ending released: the overlay that shows each new one in turn
// with its padlock breaking and then clears the new flags (once, and only
// when it reached its end), and the menu's dress-up button with its badge.
#include "game/dressgacha/DressButton.h"
#include "game/dressgacha/DressUnlockLayer.h"
#include "game/mainscreen/MenuLayer.h"
#include "game/story/DataButton.h"

#include "engine/event/EventCustom.h"

#include "tests/game/dressgacha/DressFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

class DressUnlockTest : public testsupport::DressFixture {
protected:
    DressUnlockLayer* overlay(DressLayer* layer)
    {
        return dynamic_cast<DressUnlockLayer*>(layer->getChildByTag(DressLayer::TAG_UNLOCK_LAYER));
    }
    std::string iconShown(DressUnlockLayer* o) { return o->getIcon()->getDumpPicture(); }
    // A fallen piece has to stay a child of the icon and merely be hidden: the count looks up
    // every LOCK_PIECES tag and uses the result unchecked, so a removed piece would be a null
    // pointer here.
    int piecesShown(DressUnlockLayer* o)
    {
        int n = 0;
        for (int p = 0; p < DressUnlockLayer::LOCK_PIECES; ++p)
            if (o->getIcon()->getChildByTag(DressUnlockLayer::TAG_LOCK + p)->isVisible()) ++n;
        return n;
    }
};

} // namespace

TEST_F(DressUnlockTest, NewOutfitsShowOneAfterTheOtherThenTheFlagsAreClearedOnce)
{
    // Rows 3 and 4 came with a normal ending; the new bit of row 1 (always
    // for sale) counts for nothing.
    storeDress({}, {3, 4}, {1, 3, 4});
    auto layer = openDress();
    ASSERT_TRUE(layer);
    DressUnlockLayer* o = overlay(layer.get());
    ASSERT_NE(o, nullptr);
    // The overlay leaves its parent when it is done, and the last step still calls getParent() on
    // it. This reference keeps the object alive until then.
    RefPtr<DressUnlockLayer> keep(o);
    // An outfit's id is its row plus one, so rows 3 and 4 give 4 and 5. An entry 2 would mean that
    // row 1 had got through on its new bit.
    EXPECT_EQ(o->unlockDressIds, (std::vector<int>{4, 5}));
    EXPECT_EQ(o->getLocalZOrder(), DressLayer::Z_UNLOCK_LAYER);

    // The times bracket the changes: the icon switches between 2.17 and 2.25 s and the overlay
    // goes between 3.38 and 3.47 s. The second outfit thus takes about 1.2 s, the first about 2.2
    // s with the wait before its first break.
    struct Step {
        double at; // seconds since the scene's first frame
        const char* icon;
        int pieces;
        bool present;
    } steps[] = {
        {0.95, "dress_icon04.png", 5, true}, // waiting for the first break
        {1.35, "dress_icon04.png", 4, true}, // the first piece has fallen
        {2.17, "dress_icon04.png", 0, true}, // all fallen, the last not yet reported
        {2.25, "dress_icon05.png", 5, true}, // the next icon at once, padlock whole
        {3.38, "dress_icon05.png", 0, true}, {3.47, nullptr, 0, false}, // done
    };
    double now = 0;
    for (const Step& s : steps) {
        runSeconds(s.at - now);
        now = s.at;
        EXPECT_EQ(o->getParent() != nullptr, s.present) << s.at;
        // The last row has no icon, and comparing a std::string with its null pointer would be
        // undefined. The skip also passes over the flag check, because the flags are cleared by
        // then.
        if (!s.present) continue;
        EXPECT_EQ(iconShown(o), s.icon) << s.at;
        EXPECT_EQ(piecesShown(o), s.pieces) << s.at;
        EXPECT_TRUE(reloaded()->isDressUnlockNew(1, 3)) << "flags stay until the end";
    }
    auto saved = reloaded();
    EXPECT_FALSE(saved->isDressUnlockNew(1, 3));
    EXPECT_FALSE(saved->isDressUnlockNew(1, 4));
    EXPECT_TRUE(saved->isDressUnlock(1, 3)) << "released stays released";
    root->removeChild(layer, true);

    auto again = openDress();
    EXPECT_EQ(overlay(again.get()), nullptr) << "shown once";
}

TEST_F(DressUnlockTest, LeavingBeforeTheEndKeepsTheOutfitsNew)
{
    storeDress({}, {5}, {5});
    auto layer = openDress();
    ASSERT_NE(overlay(layer.get()), nullptr);
    // One outfit needs a little over 2.17 s, as the steps of the test above show, so 2.0 s stops
    // short of the clearing. The same time runs again after the removal, so that a callback
    // outliving the layer would show up as a lost flag.
    runSeconds(2.0);
    root->removeChild(layer, true);
    runSeconds(2.0);
    EXPECT_TRUE(reloaded()->isDressUnlockNew(1, 5));
    auto again = openDress();
    ASSERT_NE(overlay(again.get()), nullptr);
    EXPECT_EQ(overlay(again.get())->unlockDressIds, (std::vector<int>{6}));
}

TEST_F(DressUnlockTest, TheStripTakesTapsWhileTheOverlayPlays)
{
    storeDress({}, {3}, {3});
    auto layer = openDress();
    ASSERT_NE(overlay(layer.get()), nullptr);
    tapNode(layer->getIcon(2));
    EXPECT_EQ(layer->currentDress, 2);
}

TEST_F(DressUnlockTest, TheMenuBadgeShowsWhileAReleasedOutfitIsNew)
{
    struct Case {
        const char* what;
        std::vector<int> released, fresh;
        bool badge;
    } cases[] = {
        {"nothing new", {}, {}, false},
        {"new after a normal ending", {3}, {3}, true},
        {"new after the true ending", {5}, {5}, true},
        {"a new bit on outfits always had", {}, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        // The cases share one data manager. Without this reset the bit of row 5 from the third
        // case would still be set in the fourth and light a badge that is expected to be off.
        dm().setDressUnlockBit(1, 0);
        dm().setDressUnlockNewBit(1, 0);
        for (int i : c.released)
            dm().setDressUnlock(1, i, true);
        for (int i : c.fresh)
            dm().setDressUnlockNew(1, i, true);
        auto button = DressButton::create();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getBadge() && button->getBadge()->isVisible(), c.badge) << c.what;
    }

    // The badge follows the flags on the collection book's badge event.
    auto menu = engine::makeRef<MenuLayer>();
    ASSERT_TRUE(menu);
    auto* button = dynamic_cast<DressButton*>(menu->getMenuButton(MenuLayer::TAG_DRESS));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->getBadge() && button->getBadge()->isVisible());
    // Row 4 is marked new with no setDressUnlock call beside it, and the bits left by the last
    // case, rows 0 to 2, light nothing. The badge seen after the event comes from this one flag.
    dm().setDressUnlockNew(1, 4, true);
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
    EXPECT_TRUE(button->getBadge() && button->getBadge()->isVisible());
    dm().setDressUnlockNew(1, 4, false);
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
    EXPECT_FALSE(button->getBadge()->isVisible());
}

TEST_F(DressUnlockTest, TheButtonAsksForTheSceneAndLeavesTheBookBadgeListening)
{
    int asked = 0;
    auto* d = director->getEventDispatcher();
    auto* l = d->addCustomEventListener(CUSTOM_EVENT_TRANS_DRESS_SCENE, [&asked](EventCustom*) { ++asked; });
    auto book = engine::makeRef<DataButton>();
    ASSERT_TRUE(book);
    {
        // The block drops the local reference after removeChild, so nothing here holds the button
        // when the event is sent. The book was made first and listens to the same event; the
        // button's clean-up must not take that listener along.
        auto button = DressButton::create();
        ASSERT_TRUE(button);
        root->addChild(button);
        runFrames(1);
        tapNode(button->getButton());
        EXPECT_EQ(asked, 1);
        root->removeChild(button, true);
    }
    d->removeEventListener(l);
    // The dress-up button went; the book's badge still answers its event.
    dm().setDataOpeningNew(true);
    // Showing and then hiding leaves the badge off, so a visible badge at the end has to come from
    // the event.
    book->showNew();
    book->hideNew();
    d->dispatchCustomEvent(CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
    ASSERT_NE(book->getButton()->getChildByTag(DataButton::TAG_NEW), nullptr);
    EXPECT_TRUE(book->getButton()->getChildByTag(DataButton::TAG_NEW)->isVisible());
}
