// The visitors on the main screen: built at their tags, switched on and off
// with play, offered each touch before the food, and their offers holding
// the game stopped, so that a visitor's resume never runs the game under
// something else that holds the screen.
#include "game/mainscreen/MainLayer.h"
#include "game/rewards/AdChara.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/InfoMoviePop.h"

#include "tests/game/rewards/VisitorFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

class VisitorsOnMainScreenTest : public testsupport::VisitorFixture {
protected:
    // Puts a real main screen into a scene of its own and runs it for two frames. The pushed scene
    // holds the layer, so the plain pointer stays valid after the local reference is gone; a
    // failed build gives null.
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
    // A press and release at one point without a frame between. It goes through the dispatcher, so
    // the order of the touch listeners decides who gets it.
    void touch(Vec2 p)
    {
        director->getEventDispatcher()->dispatchTouch(TouchPhase::Began, 0, p);
        director->getEventDispatcher()->dispatchTouch(TouchPhase::Ended, 0, p);
    }
    // Asks the visitor now on show for its walking figure's place. The figure moves, so the point
    // should be taken right before the touch.
    Vec2 infoPoint(MainLayer* main)
    {
        InfoCharaController* info = main->getInfoCharaController();
        return info->getChara(info->getCharaIndex())->getCharaPos(InfoChara::CHARA_WALK);
    }
};

TEST_F(VisitorsOnMainScreenTest, BuiltAtTheirTagsAndSwitchedWithPlay)
{
    // Both visits were last started an hour ago, so both are due as soon as play begins.
    returningPlayer(3600, 3600);
    videoReady();
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    InfoCharaController* info = main->getInfoCharaController();
    AdCharaController* ad = main->getAdCharaController();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(info->getLocalZOrder(), MainLayer::Z_INFO_CHARA);
    EXPECT_EQ(ad->getLocalZOrder(), MainLayer::Z_AD_CHARA);
    EXPECT_EQ(dynamic_cast<AdChara*>(main->getChildByTag(AdCharaController::TAG_CHARA))->getLocalZOrder(),
              20);
    EXPECT_EQ(dynamic_cast<InfoChara*>(main->getChildByTag(InfoCharaController::TAG_CHARA))->getLocalZOrder(),
              40);

    ASSERT_TRUE(main->running);
    EXPECT_TRUE(info->touchEnabled && info->isActionEnabled());
    EXPECT_TRUE(ad->touchEnabled && ad->isActionEnabled());
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_IN) << "a due visit starts with the game";
    EXPECT_EQ(ad->getState(), AdCharaController::STATE_SHOW);
    // Stopping the game must clear both switches of each visitor, touch and action; either one
    // left on fails the checks below.
    main->stopGame();
    EXPECT_FALSE(info->touchEnabled || info->isActionEnabled());
    EXPECT_FALSE(ad->touchEnabled || ad->isActionEnabled());
}

TEST_F(VisitorsOnMainScreenTest, VisitorTakesTheTouchAndItsOfferHoldsTheGame)
{
    // The ad visitor's start is stored as just now, so only the info visitor is due and receives
    // the touch.
    returningPlayer(3600, 0);
    videoReady();
    MainLayer* main = build();
    ASSERT_NE(main, nullptr);
    // The extra 0.1 s carries the visitor past the end of its walk in, to where it stands and can
    // be touched.
    runSeconds(InfoChara::MOVE_IN_TIME + 0.1);
    ASSERT_EQ(main->getInfoCharaController()->getState(), InfoCharaController::STATE_STAND);

    touch(infoPoint(main));
    ASSERT_NE(main->getChildByTag(InfoCharaController::TAG_INFO_MOVIE_POP), nullptr);
    EXPECT_FALSE(main->running);
    // Another popup's resume does not run the game under the offer.
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_START);
    EXPECT_FALSE(main->running);

    // The item popup of another reward opens meanwhile; the stay then runs out.
    main->showGetPopup(GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_MOVIE, 1);
    ASSERT_NE(main->getChildByTag(MainLayer::TAG_POP_GET), nullptr);
    // Long enough for the stay to run out and for the offer to be taken down with it.
    runSeconds(SEC_HIDE_INFO_CHARA + 1.5);
    EXPECT_EQ(main->getChildByTag(InfoCharaController::TAG_INFO_MOVIE_POP), nullptr);
    // One start event was sent by this test above, the other by the visitor as its offer went
    // away.
    EXPECT_EQ(count(CUSTOM_EVENT_GAME_START), 2);
    EXPECT_FALSE(main->running) << "the visitor's resume waits for the item popup";
    auto* get = dynamic_cast<GetPop*>(main->getChildByTag(MainLayer::TAG_POP_GET));
    ASSERT_NE(get, nullptr);
    // The item popup is the last thing holding the screen, so closing it sets the game running at
    // once.
    get->closePopup();
    EXPECT_TRUE(main->running);
}

} // namespace
