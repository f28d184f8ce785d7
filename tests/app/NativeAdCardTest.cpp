// The desktop's stand-in native ad: the popups that keep a place for the ad
// show the card there once an ad is loaded, and take it down as they close.
#include "app/NativeAdCard.h"

#include "engine/ui/Button.h"
#include "game/frame/ADFNativeCustom.h"
#include "game/frame/AdController.h"
#include "game/frame/GameConst.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/GetPop.h"
#include "game/story/UnlockResultPop.h"
#include "host/desktop/DesktopNativeAds.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace engine;
using testsupport::runSeconds;
using testsupport::worldCentre;

namespace {

class NativeAdCardTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        auto ads = std::make_unique<host::DesktopNativeAds>();
        ads->setPresenter(card);
        host::Services::setNativeAds(std::move(ads));
        ADFNativeCustom::sharedInstance()->nativeLoaded = false;
        ADFNativeCustom::sharedInstance()->init(ADFURI_NATIVE_ID);
    }
    void TearDown() override
    {
        ADFNativeCustom::sharedInstance()->nativeLoaded = false;
        host::Services::setNativeAds(nullptr);
        GameFixture::TearDown();
    }

    // The ad as the title screen loads it: the desktop reports on the next frame.
    void loadAd()
    {
        AdController::initDelay();
        runSeconds(0.1);
        ASSERT_TRUE(ADFNativeCustom::sharedInstance()->nativeLoaded);
    }

    static Rect worldBox(Node* n)
    {
        const Vec2 a = n->convertToWorldSpace(Vec2(0, 0));
        const Size s = n->getContentSize();
        const Vec2 b = n->convertToWorldSpace(Vec2(s.width, s.height));
        return {a, Size(b.x - a.x, b.y - a.y)};
    }

    std::shared_ptr<app::NativeAdCard> card = std::make_shared<app::NativeAdCard>();
};

struct Placement {
    const char* name;
    // Builds and shows the popup; gives it and its close button's tag.
    std::function<RefPtr<MMBasePopup>(Node* root)> open;
    int closeTag;
    double closeAfter; // when the close button has settled
    Rect expected;     // the ad's rectangle in design points on a 1080 x 1920 frame
};

TEST_F(NativeAdCardTest, TheCardFillsThePopupsAdPlaceOnceLoadedAndGoesWithThePopup)
{
    const Placement placements[] = {
        {"item received",
         [](Node* root) {
             RefPtr<GetPop> pop = engine::makeRef<GetPop>();
             pop->init(GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_MOVIE);
             root->addChild(pop, 1010, 33);
             pop->startShowPopup();
             return RefPtr<MMBasePopup>(pop.get());
         },
         GetPop::TAG_CLOSE, 2.5, Rect(55.75f, 322, 640, 360)},
        {"unlock result",
         [](Node* root) {
             RefPtr<UnlockResultPop> pop = engine::makeRef<UnlockResultPop>();
             pop->init(1, 1);
             pop->closeCallback = [](int, int) {};
             root->addChild(pop, 1010, 35);
             pop->startShowPopup();
             return RefPtr<MMBasePopup>(pop.get());
         },
         UnlockResultPop::TAG_CLOSE, 2.5, Rect(55.75f, 322, 640, 360)},
        {"evolution",
         [](Node* root) {
             RefPtr<EvolutionPop> pop = engine::makeRef<EvolutionPop>();
             pop->init(2);
             root->addChild(pop, 1000, 24);
             pop->startShowPopup();
             return RefPtr<MMBasePopup>(pop.get());
         },
         EvolutionPop::TAG_CLOSE, 5.0, Rect(23.75f, 67, 704, 396)},
    };
    loadAd();
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        RefPtr<MMBasePopup> pop = p.open(root);
        ASSERT_TRUE(pop && pop->getPopup());
        EXPECT_FALSE(card->isShowing()) << "the ad waits for the popup to stand";
        runSeconds(0.5);
        ASSERT_TRUE(card->isShowing());
        const Rect area = card->area();
        EXPECT_NEAR(area.getMinX(), p.expected.getMinX(), 1);
        EXPECT_NEAR(area.getMinY(), p.expected.getMinY(), 1);
        EXPECT_NEAR(area.size.width, p.expected.size.width, 1);
        EXPECT_NEAR(area.size.height, p.expected.size.height, 1);
        // Inside the popup's picture, in its lower part.
        const Rect picture = worldBox(pop->getPopup());
        EXPECT_GE(area.getMinX(), picture.getMinX());
        EXPECT_LE(area.getMaxX(), picture.getMaxX());
        EXPECT_GE(area.getMinY(), picture.getMinY());
        EXPECT_LE(area.getMaxY(), picture.getMidY() + 20);

        runSeconds(p.closeAfter);
        Node* close = pop->getPopup()->getChildByTag(p.closeTag);
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->isVisible());
        tap(worldCentre(close));
        EXPECT_FALSE(card->isShowing());
        runSeconds(0.5);
        EXPECT_EQ(pop->getParent(), nullptr);
        EXPECT_FALSE(card->isShowing());
        EXPECT_TRUE(ADFNativeCustom::sharedInstance()->nativeLoaded)
            << "the ad stays loaded for the next popup";
    }
}

TEST_F(NativeAdCardTest, NoCardWhileNoAdIsLoaded)
{
    RefPtr<GetPop> pop = engine::makeRef<GetPop>();
    ASSERT_TRUE(pop);
    pop->init(GetPop::ITEM_TYPE_GEM, GetPop::SCENE_TYPE_MOVIE);
    root->addChild(pop, 1010, 33);
    pop->startShowPopup();
    runSeconds(0.5);
    // The popup asked for an ad; it arrives for the next popup, not this one.
    EXPECT_FALSE(card->isShowing());
    EXPECT_TRUE(Director::getInstance()->getOverlays().empty());
}

} // namespace
