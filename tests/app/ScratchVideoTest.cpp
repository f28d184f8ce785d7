/*
 * Shows an interstitial over a running main screen, closes it with a tap, and checks that the next
 * tap, on the help node of the upper menu, still opens the help pop-up.
 */
#include "app/VideoAdOverlay.h"
#include "game/frame/AdController.h"
#include "game/mainscreen/MainLayer.h"
#include "game/mainscreen/UpperMenu.h"
#include "host/Services.h"
#include "host/desktop/DesktopVideoAds.h"
#include "tests/support/GameFixture.h"
#include <gtest/gtest.h>

namespace {
class ScratchVideo : public testsupport::GameFixture {};
TEST_F(ScratchVideo, Repro)
{
    auto services = host::Services::useDesktop();
    // Shared with the ad service as its presenter, so the test can ask the same overlay whether an
    // ad is showing.
    auto overlay = std::make_shared<app::VideoAdOverlay>();
    services.videoAds->setPresenter(overlay);
    services.videoAds->init("x");
    todaysBonusTaken();
    dm().setInitPlay(1, true);
    dm().setUnlockStoryNowStage(0, true);
    dm().saveDataAll();
    engine::RefPtr<MainLayer> layer(new (std::nothrow) MainLayer());
    ASSERT_TRUE(layer->init() && layer->init(MainLayer::FROM_OTHER));
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    director->pushScene(scene);
    testsupport::runSeconds(2);
    ASSERT_TRUE(layer->running);
    AdController::showInterStitial(0);
    testsupport::runFrames(1);
    ASSERT_TRUE(overlay->isShowing());
    testsupport::runSeconds(1);
    tap({visible().width / 2, 260});
    testsupport::runFrames(1);
    ASSERT_FALSE(overlay->isShowing());
    auto* upper = dynamic_cast<UpperMenu*>(layer->getChildByTag(MainLayer::TAG_UPPER_MENU));
    // The help node sits inside the upper menu, so its centre is taken in world coordinates before
    // it is tapped.
    engine::Vec2 p = testsupport::worldCentre(upper->getChildByTag(UpperMenu::TAG_HELP));
    tap(p);
    testsupport::runFrames(2);
    EXPECT_NE(layer->getChildByTag(MainLayer::TAG_POP_HELP), nullptr);
}
}
