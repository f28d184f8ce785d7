// The bonus stage and the login bonus on the main screen: the item popup's
// gems (spent once, saved at once, too few send to the shop), the 3-2-1 and
// the ten-second countdown on the virtual clock, shakes that drop food past
// the floor's limit only after the 3-2-1, the floor saved as it fills, the
// screen restored at the end; and the calendar opened at the start and on a
// return to the foreground of a new game day, never twice.
#include "game/mainscreen/BonusLayer.h"
#include "game/mainscreen/ItemPop.h"
#include "game/mainscreen/MainLayer.h"

#include "engine/base/Clock.h"
#include "engine/io/Plist.h"
#include "game/frame/GameConst.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/UpperMenu.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/rewards/LoginBonusResultPop.h"
#include "game/toolkit/MMDeviceShake.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

class BonusStageTest : public testsupport::GameFixture {
protected:
    // A returning player who has had today's login bonus, with gems.
    void returningPlayer(int gems)
    {
        dm().setInitPlay(1, true);
        dm().setUnlockStoryNowStage(0, true);
        dm().setLoginTimeT(static_cast<time_t>(kStartEpoch));
        dm().setLoginDays(1);
        dm().setItemGem(gems);
        dm().saveDataAll();
    }

    MainLayer* build()
    {
        RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
        if (!layer || !layer->init(MainLayer::FROM_OTHER)) return nullptr;
        auto scene = Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        runFrames(2);
        return layer.get();
    }

    void dispatch(const std::string& name) { director->getEventDispatcher()->dispatchCustomEvent(name); }

    void shake()
    {
        auto* d = director->getEventDispatcher();
        d->dispatchAcceleration(2.0, 0, 0, 0);
        d->dispatchAcceleration(-2.0, 0, 0, 0);
    }

    // Opens the item popup from the shop button's request and presses a button.
    ItemPop* openItemPop(MainLayer* main)
    {
        dispatch(CUSTOM_EVENT_MENU_MAIN_SHOP);
        runSeconds(0.5);
        return dynamic_cast<ItemPop*>(main->getChildByTag(MainLayer::TAG_POP_ITEM));
    }
    void press(ItemPop* pop, int tag) { tap(worldCentre(pop->getPopup()->getChildByTag(tag))); }

    std::string savedSub(const std::string& key) const
    {
        const auto map = plist::readMapFile(dataDir + GameDM::FILE_SUB);
        return map && map->count(key) ? map->at(key).asString() : "";
    }

    BonusLayer* bonus(MainLayer* main) const
    {
        return dynamic_cast<BonusLayer*>(main->getChildByTag(MainLayer::TAG_BONUS));
    }
    std::string digit(MainLayer* main, int tag) const
    {
        Node* frame = bonus(main)->getChildByTag(BonusLayer::TAG_FRAME);
        return dynamic_cast<Sprite*>(frame->getChildByTag(tag))->getDumpPicture();
    }
};

TEST_F(BonusStageTest, PlayButtonSpendsGemsOnceOrSendsToTheShop)
{
    struct Case {
        const char* name;
        int gems;
        bool starts;
        int left;
    } cases[] = {
        {"exactly 5 gems", 5, true, 0},
        {"4 gems", 4, false, 4},
        {"many gems", 1234, true, 1229},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        returningPlayer(c.gems);
        MainLayer* main = build();
        ASSERT_NE(main, nullptr);
        ItemPop* pop = openItemPop(main);
        ASSERT_NE(pop, nullptr);
        EXPECT_FALSE(main->running);
        press(pop, ItemPop::TAG_PLAY);
        press(pop, ItemPop::TAG_PLAY); // a second tap during the close
        EXPECT_EQ(dm().getItemGem(), c.left);
        EXPECT_EQ(savedSub("ItemGem"), std::to_string(c.left)) << "spent and saved in one step";
        EXPECT_EQ(bonus(main) != nullptr, c.starts);
        runSeconds(0.5);
        EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_ITEM), nullptr);
        director->popScene();
        runFrames(2);
    }
}

TEST_F(BonusStageTest, CountdownsShakesAndTheEnd)
{
    returningPlayer(5);
    dm().setFoodNormal(MAX_FOOD_NORMAL_FALL);
    dm().setFoodNormalTimer(kStartEpoch * 1000000.0);
    dm().saveSubData();
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    EsaController* esa = main->getEsaController();
    ASSERT_EQ(esa->count, MAX_FOOD_NORMAL_FALL);
    ItemPop* pop = openItemPop(main);
    ASSERT_NE(pop, nullptr);
    press(pop, ItemPop::TAG_PLAY);
    ASSERT_NE(bonus(main), nullptr);
    EXPECT_FALSE(main->getUpperMenu()->isVisible()) << "the menus and the gauge are hidden";
    EXPECT_FALSE(main->getExpCounter()->isVisible());
    EXPECT_EQ(plays("bgm_bonus.mp3"), 1);

    // The 3-2-1: about 3.4 s, and shaking drops nothing yet.
    runSeconds(1.0);
    EXPECT_EQ(digit(main, BonusLayer::TAG_READY), BonusLayer::digitPicture(3));
    runSeconds(1.0);
    EXPECT_EQ(digit(main, BonusLayer::TAG_READY), BonusLayer::digitPicture(2));
    shake();
    EXPECT_EQ(esa->count, MAX_FOOD_NORMAL_FALL);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_DEVICE_SHAKE), nullptr);
    runSeconds(1.5);
    ASSERT_NE(main->getChildByTag(MainLayer::TAG_DEVICE_SHAKE), nullptr);

    // Ten seconds: each shake (two readings) drops one piece past the floor's limit, saved at once.
    EXPECT_EQ(digit(main, BonusLayer::TAG_TENS), BonusLayer::digitPicture(1));
    EXPECT_EQ(digit(main, BonusLayer::TAG_UNITS), BonusLayer::digitPicture(0));
    for (int i = 0; i < 3; ++i)
        shake();
    EXPECT_EQ(esa->count, MAX_FOOD_NORMAL_FALL + 3);
    EXPECT_EQ(savedSub("FoodNormal"), std::to_string(MAX_FOOD_NORMAL_FALL + 3));
    director->getEventDispatcher()->dispatchAcceleration(0.5, 0.2, 1.0, 0); // resting: nothing
    EXPECT_EQ(esa->count, MAX_FOOD_NORMAL_FALL + 3);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_SHAKE_BOX), nullptr)
        << "the shake counter is a developer tool";
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_SHAKE_LABEL), nullptr);

    const std::string expected[] = {"09", "08", "07", "06", "05", "04", "03", "02", "01", "00"};
    for (const std::string& shown : expected) {
        runSeconds(1.0);
        ASSERT_NE(bonus(main), nullptr) << shown;
        EXPECT_EQ(digit(main, BonusLayer::TAG_TENS), BonusLayer::digitPicture(shown[0] - '0')) << shown;
        EXPECT_EQ(digit(main, BonusLayer::TAG_UNITS), BonusLayer::digitPicture(shown[1] - '0')) << shown;
        EXPECT_FALSE(main->running);
    }
    runSeconds(1.0);
    EXPECT_EQ(bonus(main), nullptr) << "one second after 00";
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_DEVICE_SHAKE), nullptr);
    EXPECT_TRUE(main->running);
    EXPECT_TRUE(main->getUpperMenu()->isVisible());
    EXPECT_TRUE(main->getExpCounter()->isVisible());
    EXPECT_EQ(savedSub("FoodNormal"), std::to_string(MAX_FOOD_NORMAL_FALL + 3));
    shake();
    EXPECT_EQ(esa->count, MAX_FOOD_NORMAL_FALL + 3) << "shaking does nothing after the bonus";
}

TEST_F(BonusStageTest, CalendarAtTheStartAndOnANewGameDayOnly)
{
    returningPlayer(0);
    dm().setLoginTimeT(static_cast<time_t>(kStartEpoch - 86400));
    dm().setLoginDays(3);
    dm().saveDataAll();
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    auto* calendar = dynamic_cast<LoginBonusPop*>(main->getChildByTag(MainLayer::TAG_POP_LOGIN));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->getDay(), 4);
    EXPECT_FALSE(main->running);
    // A return to the foreground while the calendar is up opens no second one.
    dispatch(CUSTOM_EVENT_CHECK_LOGIN_BONUS);
    int calendars = 0;
    for (Node* n : main->getChildren())
        calendars += dynamic_cast<LoginBonusPop*>(n) ? 1 : 0;
    EXPECT_EQ(calendars, 1);

    runSeconds(3);
    auto* result = dynamic_cast<LoginBonusResultPop*>(main->getChildByTag(MainLayer::TAG_POP_LOGIN));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(dm().getLoginDays(), 4);
    dispatch(CUSTOM_EVENT_CHECK_LOGIN_BONUS);
    tap(worldCentre(result->getPopup()->getChildByTag(LoginBonusResultPop::TAG_CLOSE)));
    runSeconds(0.5);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_LOGIN), nullptr);
    EXPECT_TRUE(main->running);

    // The same game day: nothing; the next one: day 5.
    dispatch(CUSTOM_EVENT_CHECK_LOGIN_BONUS);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_LOGIN), nullptr);
    Clock::instance().shiftWall(86400);
    dispatch(CUSTOM_EVENT_CHECK_LOGIN_BONUS);
    calendar = dynamic_cast<LoginBonusPop*>(main->getChildByTag(MainLayer::TAG_POP_LOGIN));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->getDay(), 5);
    EXPECT_FALSE(main->running);
}

} // namespace
