// The special food: using the stock and what it schedules, the hourly refill
// across a restart and clock changes, and the refill popup paid with gems or
// a video (watched, closed, answered twice, answered after the popup closed)
// with the video's rest period.
#include "game/mainscreen/ExpLRecoverController.h"
#include "game/mainscreen/ExpLRecoverPop.h"
#include "game/mainscreen/ExpLRecoverTimer.h"
#include "game/mainscreen/ExpLargeButton.h"

#include "engine/io/Plist.h"
#include "engine/io/UserDefault.h"
#include "engine/text/Label.h"
#include "engine/ui/MessageBox.h"
#include "host/scripted/ScriptedVideoAds.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/rewards/GetPop.h"
#include "game/toolkit/MMTimeRecovery.h"
#include "game/toolkit/MessagePop.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using engine::Vec2;
using testsupport::runFrames;

// Puts a special food button and its refill controller on a bare root node and drives them with
// real taps, scripted video answers and a clock that can be shifted. What the player gets is read
// three ways: the stock in memory, the same values in the saved sub data file, and the timer start
// times in the user defaults. Events the two objects send are counted by name from the moment
// build() registers its listeners. A test that needs the popup goes through openEmpty() first, and
// restart() replaces both objects while keeping what is on disk.
class SpecialFoodTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        engine::UserDefault::getInstance().resetForTests();
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        dm().setNotifEnabled(true);
        build();
    }

    void TearDown() override
    {
        engine::UserDefault::getInstance().resetForTests();
        GameFixture::TearDown();
    }

    void build()
    {
        auto* d = director->getEventDispatcher();
        // Counts start from zero at every build, so after restart() only events of the new launch
        // are seen.
        heard.clear();
        // Each listener copies the name pointer, because the loop variable is gone by the time an
        // event arrives.
        for (const char* name :
             {CUSTOM_EVENT_MENU_MAIN_EXPL, CUSTOM_EVENT_POP_SHOP_OPEN, CUSTOM_EVENT_GAME_START,
              CUSTOM_EVENT_EXPL_RECOVER_FROM_MOVIE, CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION})
            d->addCustomEventListener(name, [this, name](engine::EventCustom*) { ++heard[name]; });
        button = ExpLargeButton::create();
        ASSERT_TRUE(button);
        root->addChild(button, 100, 3);
        controller = engine::makeRef<ExpLRecoverController>();
        ASSERT_TRUE(controller);
        root->addChild(controller, 1000, 19);
        runFrames(1);
    }

    // The app closed (state on disk), the clock moved, the app started again.
    void restart(double away)
    {
        // The fixture's own references go first, so that the old pair is not kept alive beside the
        // new one.
        button = nullptr;
        controller = nullptr;
        dm().saveDataAll();
        engine::UserDefault::getInstance().resetForTests();
        // The shift falls between the save and the new start, so the time away passes while no
        // button or controller is running.
        engine::Clock::instance().shiftWall(away);
        startRoot();
        build();
    }

    void press() { tap(button->getButton()->getPosition()); }
    int stock() { return dm().getFoodSpecial(); }
    // Reads the file rather than the game's memory, so a match proves the value was written. A
    // missing file or key gives an empty string.
    std::string savedSub(const char* key) const
    {
        const auto map = engine::plist::readMapFile(dataDir + GameDM::FILE_SUB);
        return map && map->count(key) ? map->at(key).asString() : "";
    }
    std::string balloonText()
    {
        auto* label = dynamic_cast<engine::Label*>(
            button->getChildByTag(ExpLargeButton::TAG_BALLOON)->getChildByTag(ExpLargeButton::TAG_TIME));
        return label ? label->getString() : "";
    }
    // The balloon is looked up by tag without a null check, so it must stay a child of the button
    // even while hidden.
    bool balloonShown() { return button->getChildByTag(ExpLargeButton::TAG_BALLOON)->isVisible(); }
    // Seconds of the last stock-full reminder scheduled; -1 when none.
    int reminder() const
    {
        // The log keeps earlier entries, so the newest one is still returned when a later press
        // schedules nothing.
        const auto calls = host::CallLog::instance().find("notifications", "schedule");
        return calls.empty() ? -1 : std::stoi(calls.back().args[1]);
    }
    // The start is wall clock seconds, as now() returns them; id 5 would be stored under TimeNo5.
    void setStoredStart(int id, int64_t t)
    {
        engine::UserDefault::getInstance().setInt64ForKey("TimeNo" + std::to_string(id), t);
    }
    int64_t storedStart(int id)
    {
        return engine::UserDefault::getInstance().getInt64ForKey("TimeNo" + std::to_string(id), 0);
    }
    int64_t now() const { return engine::Clock::instance().wallSecondsInt(); }

    host::ScriptedVideoAds& video()
    {
        // The cast is unchecked and holds only while the scripted services are installed.
        return static_cast<host::ScriptedVideoAds&>(host::Services::videoAds());
    }
    ExpLRecoverPop* popup() { return controller->getPopup(); }
    // Needs an open popup; pressOffer() checks that before it comes here.
    engine::Button* offer(int tag) { return popup()->getMenuButton(tag); }
    // Presses an offer of the open popup; nothing when it is gone.
    void pressOffer(int tag)
    {
        // The gem test presses twice and relies on this return once the first press has removed
        // the popup.
        if (!popup()) return;
        engine::Button* b = offer(tag);
        ASSERT_NE(b, nullptr);
        // The offer sits inside the popup, so its centre is converted from its own space to the
        // world space that tap() expects.
        tap(b->convertToWorldSpace(Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2)));
    }
    // An empty stock with its popup open, the video offered.
    void openEmpty()
    {
        dm().setFoodSpecial(0);
        // The save also writes gems set just before, so the two-gem case finds 2 gems and a stock
        // of 0 in the file although nothing was bought.
        dm().saveSubData();
        runFrames(70); // the rest period's first check offers the video
        ASSERT_TRUE(controller->movieEnabled);
        ASSERT_TRUE(controller->checkShowExpLRecoverPopup());
        runFrames(30);
        ASSERT_NE(popup(), nullptr);
    }

    engine::RefPtr<ExpLargeButton> button;
    engine::RefPtr<ExpLRecoverController> controller;
    std::map<std::string, int> heard;
};

TEST_F(SpecialFoodTest, UsingAUnitSavesItAndSchedulesTheStockFullReminder)
{
    ASSERT_EQ(stock(), MAX_FOOD_SPECIAL);
    EXPECT_FALSE(balloonShown());

    press();
    press(); // within the second: ignored
    EXPECT_EQ(stock(), 2);
    EXPECT_EQ(savedSub("FoodSpecial"), "2");
    EXPECT_EQ(heard[CUSTOM_EVENT_MENU_MAIN_EXPL], 1);
    EXPECT_TRUE(balloonShown());
    EXPECT_EQ(balloonText(), "1:00:00");
    EXPECT_EQ(reminder(), 3600) << "one missing unit: the running hour";
    EXPECT_EQ(storedStart(MMTIMER_NO_SP_FOOD), now());

    // 0:40:00 left on the running unit: the reminder covers it and one more hour.
    engine::Clock::instance().shiftWall(1199);
    // Sixty frames are one second: 1199 + 1 = 1200 s gone, and 3600 - 1200 leaves 2400 s, shown as
    // 0:40:00. The wait also gets past the one-second guard against repeated presses.
    runFrames(60);
    EXPECT_EQ(balloonText(), "0:40:00");
    press();
    EXPECT_EQ(stock(), 1);
    EXPECT_EQ(reminder(), 2400 + 3600);

    dm().setNotifEnabled(false);
    runFrames(61);
    press();
    EXPECT_EQ(stock(), 0);
    // A new reminder would cover three missing units and so be later than 6000 s; the unchanged
    // figure shows that none was added.
    EXPECT_EQ(reminder(), 2400 + 3600) << "no reminder with notifications off";

    // The empty stock asks for the refill popup instead.
    runFrames(61);
    press();
    EXPECT_EQ(stock(), 0);
    // Still 3, one for each unit used: a press on the empty stock does not send this event.
    EXPECT_EQ(heard[CUSTOM_EVENT_MENU_MAIN_EXPL], 3);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(SpecialFoodTest, UnitsComeBackHourlyAcrossARestartAndClockChanges)
{
    struct Case {
        const char* what;
        int stock;
        // Time on the running unit adds to the time away. In the first row 3000 + 9000 = 12000 s,
        // three whole hours and 1200 s over, which fills the stock from 0. In the third, 600 +
        // 3600 = 4200 s gives one unit and leaves 600 s on the next, so 3000 s remain.
        int64_t elapsed; // on the running unit when the app closed
        double away;
        int stockAfter;
        bool balloon;
        // Setting the clock back 300 s turns 600 s elapsed into 300, leaving 3300. Going back 7200
        // s puts the start in the future, so a full 3600 is counted. Rows with a full stock do not
        // compare this field.
        int remain; // seconds to the next unit afterwards
    } cases[] = {
        {"2.5 h away with 10 min left: full", 0, 3000, 9000, 3, false, 0},
        {"one short, 2.5 h away: full, the surplus lost", 2, 3000, 9000, 3, false, 0},
        {"an hour away: one unit, the hour goes on", 1, 600, 3600, 2, true, 3000},
        {"ten minutes away: nothing yet", 1, 600, 600, 1, true, 2400},
        {"clock set back past the start: counts again from now", 1, 600, -7200, 1, true, 3600},
        {"clock set back within the hour: nothing gained or lost", 1, 600, -300, 1, true, 3300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm().setFoodSpecial(c.stock);
        setStoredStart(MMTIMER_NO_SP_FOOD, now() - c.elapsed);
        // restart() resets the user defaults, so the start time just set must be on disk before
        // it.
        engine::UserDefault::getInstance().flush();
        restart(c.away);
        EXPECT_EQ(stock(), c.stockAfter);
        // restart() saved the old stock, so where units came back this shows that the start-up
        // wrote the new one.
        EXPECT_EQ(savedSub("FoodSpecial"), std::to_string(c.stockAfter));
        EXPECT_EQ(balloonShown(), c.balloon);
        EXPECT_EQ(button->getTimer()->isTimerRunning(), c.balloon);
        if (c.balloon) {
            EXPECT_EQ(button->getTimer()->getRemainSec(), c.remain);
        }
    }
}

TEST_F(SpecialFoodTest, RefillWithGems)
{
    struct Case {
        // The refill costs 3 gems: 2 are too few and open the shop, 3 are just enough and leave 0,
        // and 50 leave 47.
        int gems;
        int gemsAfter, stockAfter, shop;
    } cases[] = {{2, 2, 0, 1}, {3, 0, 3, 0}, {50, 47, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        heard.clear();
        // The previous round can leave its item-received popup here, which would upset the check
        // for that tag below. The timer is set up again after the children are cleared.
        controller->removeAllChildren();
        controller->initExpLRecoverTimer();
        dm().setItemGem(c.gems);
        openEmpty();
        pressOffer(ExpLRecoverPop::TAG_ITEM);
        pressOffer(ExpLRecoverPop::TAG_ITEM); // the popup is gone: nothing more
        EXPECT_EQ(popup(), nullptr) << "the popup goes at once either way";
        EXPECT_EQ(heard[CUSTOM_EVENT_POP_SHOP_OPEN], c.shop);
        // Gems and stock were written in one save.
        EXPECT_EQ(savedSub("ItemGem"), std::to_string(c.gemsAfter));
        EXPECT_EQ(savedSub("FoodSpecial"), std::to_string(c.stockAfter));
        EXPECT_EQ(controller->getChildByTag(ExpLRecoverController::TAG_END_POP) != nullptr, c.shop == 0);
        if (c.shop == 0) {
            EXPECT_FALSE(balloonShown());
            EXPECT_EQ(heard[CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION], 1);
        }
    }
}

TEST_F(SpecialFoodTest, RefillByVideoIsTakenOnceAndRests)
{
    video().setVideoReady(true);
    // In this mode a single answerVideo() call reports twice, which is how the repeated answer
    // below comes about.
    video().setMode(host::ScriptMode::AnswersTwice);
    openEmpty();
    pressOffer(ExpLRecoverPop::TAG_MOVIE);
    EXPECT_TRUE(controller->moviePending);
    EXPECT_FALSE(offer(ExpLRecoverPop::TAG_ITEM)->isEnabled()) << "one offer at a time";
    video().answerVideo(host::VideoAnswer::Complete);
    // Two frames are far less than the 0.3 s delay, so the save is checked before the
    // item-received popup can appear.
    runFrames(2);
    // Saved before the item-received popup, which follows 0.3 s later.
    EXPECT_EQ(savedSub("FoodSpecial"), "3");
    EXPECT_EQ(heard[CUSTOM_EVENT_EXPL_RECOVER_FROM_MOVIE], 1) << "the second answer refills nothing";
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(controller->movieEnabled);
    EXPECT_EQ(storedStart(MMTIMER_EXPL_RECOVER), now());
    testsupport::runSeconds(0.4);
    auto* end = dynamic_cast<GetPop*>(controller->getChildByTag(ExpLRecoverController::TAG_END_POP));
    ASSERT_NE(end, nullptr);

    // Within the rest the popup shows the video greyed with the time left.
    controller->removeChild(end, true);
    dm().setFoodSpecial(0);
    engine::Clock::instance().shiftWall(60);
    // openEmpty() cannot be used here, since it insists that the video is on offer.
    ASSERT_TRUE(controller->checkShowExpLRecoverPopup());
    runFrames(61);
    EXPECT_FALSE(offer(ExpLRecoverPop::TAG_MOVIE)->isEnabled());
    auto* wait = dynamic_cast<engine::Label*>(
        offer(ExpLRecoverPop::TAG_MOVIE)->getChildByTag(ExpLRecoverPop::TAG_WAIT));
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isVisible());
    // The seconds depend on how many frames have run, so only the hour and minutes are compared.
    EXPECT_EQ(wait->getString().substr(0, 5), "0:13:");
    const std::string title = ParamLoader::getParamText(ExpLRecoverPop::TEXT_MOVIE);
    EXPECT_EQ(offer(ExpLRecoverPop::TAG_MOVIE)->getTitleText(), title) << "the time sits over the title";
    // With the earlier 60 s this makes 900 s, and the frames run since the refill carry the clock
    // past the end of the rest.
    engine::Clock::instance().shiftWall(840);
    runFrames(61);
    EXPECT_TRUE(controller->movieEnabled);
    EXPECT_TRUE(offer(ExpLRecoverPop::TAG_MOVIE)->isEnabled());
    EXPECT_FALSE(wait->isVisible());
    EXPECT_EQ(offer(ExpLRecoverPop::TAG_MOVIE)->getTitleText(), title);
}

TEST_F(SpecialFoodTest, ClosedOrMissingVideoGivesNothing)
{
    openEmpty();
    pressOffer(ExpLRecoverPop::TAG_MOVIE); // no video ready
    ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_TRUE(offer(ExpLRecoverPop::TAG_MOVIE)->isEnabled());

    engine::MessageBox::closeAll(); // the player dismisses the message
    video().setVideoReady(true);
    pressOffer(ExpLRecoverPop::TAG_MOVIE);
    ASSERT_TRUE(controller->moviePending) << "the video was not started";
    ASSERT_TRUE(video().showWaiting());
    video().answerVideo(host::VideoAnswer::Cancel);
    runFrames(2);
    EXPECT_EQ(stock(), 0);
    // A cancelled video does not start the rest period, so the player may try again at once.
    EXPECT_TRUE(controller->movieEnabled);
    EXPECT_TRUE(offer(ExpLRecoverPop::TAG_ITEM)->isEnabled());
    EXPECT_TRUE(offer(ExpLRecoverPop::TAG_MOVIE)->isEnabled());

    // A stray answer with no video asked for is not a refill.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MOVIE_COMPLETE_EXPL_RECOVER,
                                                        engine::Value(true));
    // The event carries true, but the cancel left no video pending, so the stock must stay empty.
    EXPECT_EQ(stock(), 0);
}

TEST_F(SpecialFoodTest, VideoWatchedAfterThePopupClosedStillRefills)
{
    video().setVideoReady(true);
    openEmpty();
    pressOffer(ExpLRecoverPop::TAG_MOVIE);
    // The popup closes while the video is still pending, so the refill has to come from the
    // controller, which outlives it.
    popup()->startClosePopup(1);
    testsupport::runSeconds(0.5);
    ASSERT_EQ(popup(), nullptr);
    EXPECT_EQ(heard[CUSTOM_EVENT_GAME_START], 1);
    video().answerVideo(host::VideoAnswer::Complete);
    runFrames(2);
    EXPECT_EQ(savedSub("FoodSpecial"), "3");
    testsupport::runSeconds(0.4);
    EXPECT_NE(controller->getChildByTag(ExpLRecoverController::TAG_END_POP), nullptr);
}

TEST_F(SpecialFoodTest, FullStockWarnsAndChargesNothing)
{
    // Ten gems are more than the price of 3, so a lack of gems cannot be what stops the purchase.
    dm().setItemGem(10);
    openEmpty();
    // Set only after the popup is open, because openEmpty() itself empties the stock.
    dm().setFoodSpecial(MAX_FOOD_SPECIAL); // the hour filled it meanwhile
    pressOffer(ExpLRecoverPop::TAG_ITEM);
    EXPECT_EQ(dm().getItemGem(), 10);
    EXPECT_NE(popup(), nullptr);
    bool warned = false;
    // Only direct children are searched, so the warning must be attached to the popup itself.
    for (engine::Node* child : popup()->getChildren())
        warned = warned || dynamic_cast<MessagePop*>(child) != nullptr;
    EXPECT_TRUE(warned) << "the warning is on the popup";
}

} // namespace
