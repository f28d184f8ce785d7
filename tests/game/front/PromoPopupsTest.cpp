// The promotion and review popups: the store-link rule of the web pages,
// each popup's place on the main screen, what its buttons open, the close
// results the main screen gets, and the one-tap review answer.
#include "game/front/OwnAdPop.h"
#include "game/front/OwnInstPop.h"
#include "game/front/ReviewPopup.h"
#include "game/front/SeriesWebPopup.h"
#include "game/front/StoreLink.h"
#include "game/front/UpdateInfoPopup.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/mainscreen/MainLayer.h"

#include "engine/ui/WebView.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;
using testsupport::runFrames;
using testsupport::runSeconds;

// Collects the addresses the game asked the host to open. The call log is shared and keeps
// growing, so a test clears it first to see just its own calls.
std::vector<std::string> opened()
{
    std::vector<std::string> urls;
    for (const auto& c : host::CallLog::instance().find("activity", "openUrl"))
        if (!c.args.empty()) urls.push_back(c.args[0]);
    return urls;
}

TEST(StoreLinkRule, ExactHostOrNameBelowItOverHttpOnly)
{
    struct Case {
        const char* url;
        bool store;
    };
    // Only the host decides. Case, port and a final dot do not matter, and a name below the
    // store's host counts too, but only after a dot: "eu.store" passes, "evilstore" does not. In
    // the address with "@", the store's name is merely the user part and evil.test is the host. A
    // store name in the path or the query is ignored as well.
    const Case cases[] = {
        {"https://store.ambrevale.example/app/x", true},
        {"http://STORE.Ambrevale.example:8080/app", true},
        {"https://eu.store.ambrevale.example/app", true},
        {"https://store.ambrevale.example./app", true},
        {"https://store.ambrevale.example?x=1", true},
        {"https://evilstore.ambrevale.example/app", false},
        {"https://store.ambrevale.example.evil.test/app", false},
        {"https://evil.test/?next=store.ambrevale.example", false},
        {"https://evil.test/store.ambrevale.example/app", false},
        {"https://store.ambrevale.example@evil.test/app", false},
        {"https://ambrevale.example/store/series", false},
        {"ftp://store.ambrevale.example/app", false},
        {"intent://store.ambrevale.example/app", false},
        {"store.ambrevale.example/app", false},
        {"https://", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoreLink::isStoreAddress(c.url, STORE_WEB_HOST), c.store) << c.url;
}

// Builds a running main screen for the popups to open on, and taps their buttons by tag.
class PromoPopupsTest : public testsupport::GameFixture {
protected:
    void TearDown() override
    {
        // The switch is static. A test that stops early would otherwise leave it on, and the next
        // page loaded in another test would fail.
        engine::WebView::failNextLoad(false);
        GameFixture::TearDown();
    }

    MainLayer* buildMain()
    {
        // The progress is set and saved before the layer is built, so that its init finds it in
        // place.
        todaysBonusTaken();
        dm().setInitPlay(1, true);
        dm().setUnlockStoryNowStage(0, true);
        dm().saveDataAll();
        engine::RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
        if (!layer || !layer->init(MainLayer::FROM_OTHER)) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        runFrames(2);
        // The local reference ends here, but the pushed scene holds the layer as a child. The
        // plain pointer is good only while that scene lives.
        return layer.get();
    }

    Vec2 onScreen(MMBasePopup* pop, engine::Node* child) const
    {
        // Adds half of the space around the centred picture to the child's position, so a popup
        // still dropping in would be missed by the tap.
        const engine::Size ps = pop->getPopup()->getContentSize();
        const Vec2 p = child->getPosition();
        return Vec2(p.x + (visible().width - ps.width) / 2, p.y + (visible().height - ps.height) / 2);
    }

    void tapChild(MMBasePopup* pop, int tag)
    {
        engine::Node* child = pop->getPopup()->getChildByTag(tag);
        // A failed assertion leaves just this helper. The calling test goes on and ends as failed.
        ASSERT_NE(child, nullptr) << tag;
        tap(onScreen(pop, child));
    }
};

TEST_F(PromoPopupsTest, WebPagesSendStoreLinksOutAndRefuseOtherSchemes)
{
    struct Case {
        const char* url;
        bool loads;
        bool opens;
    };
    // Shows the three outcomes: a store link goes out to the host and is not loaded, another web
    // page is loaded in place, and a scheme other than the web's does neither.
    const Case cases[] = {
        {"https://store.ambrevale.example/app/app02", false, true},
        {"https://ambrevale.example/store/series", true, false},
        {"https://store.ambrevale.example.evil.test/x", true, false},
        {"javascript:alert(1)", false, false},
    };
    for (const Case& c : cases) {
        // Without this, the addresses of earlier cases would still be counted.
        host::CallLog::instance().clear();
        EXPECT_EQ(StoreLink::shouldStart(c.url, STORE_WEB_HOST), c.loads) << c.url;
        EXPECT_EQ(opened(), c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    }
}

TEST_F(PromoPopupsTest, MainScreenPlacesAndCloseResults)
{
    MainLayer* main = buildMain();
    ASSERT_NE(main, nullptr);
    struct Case {
        const char* what;
        std::function<void()> open;
        int tag;
        int z;
        int closeTag;
        int result;
    };
    auto* d = director->getEventDispatcher();
    // The first two popups open through the events their buttons send, the third by a direct call.
    // The update popup closes with 2 and the other two with 1.
    const Case cases[] = {
        {"update info", [d] { d->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_SC); }, MainLayer::TAG_POP_SC,
         MainLayer::Z_POP, UpdateInfoPopup::TAG_CLOSE, 2},
        {"series web", [d] { d->dispatchCustomEvent(CUSTOM_EVENT_POP_SERIES_WEB_OPEN); },
         MainLayer::TAG_POP_SERIES_WEB, MainLayer::Z_POP_TOP, SeriesWebPopup::TAG_CLOSE, 1},
        {"own ad", [main] { main->showOwnAdPopup(); }, MainLayer::TAG_POP_OWN_AD, MainLayer::Z_POP_TOP,
         OwnAdPop::TAG_CLOSE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each popup stops the main screen, so the next case can start only if the previous close
        // has set it running again.
        ASSERT_TRUE(main->running);
        c.open();
        auto* pop = dynamic_cast<MMBasePopup*>(main->getChildByTag(c.tag));
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->getLocalZOrder(), c.z);
        // Checked before a frame has passed: the screen stops as the popup opens, not when its
        // animation ends.
        EXPECT_FALSE(main->running);
        runSeconds(2.0); // the drop from the top takes 1.3 s
        EXPECT_TRUE(pop->getPopup()->isVisible()) << "shown (the promotion page once it loaded)";
        int result = -1;
        const auto inner = pop->closeCallback;
        // The wrapper notes the result and passes it on to the main screen's own handler. If it
        // kept the result to itself, that handler would not run and the screen could stay stopped.
        pop->closeCallback = [&result, inner](int r) {
            result = r;
            inner(r);
        };
        ASSERT_NE(pop->getPopup()->getChildByTag(c.closeTag), nullptr);
        EXPECT_EQ(pop->getPopup()->getChildByTag(c.closeTag)->getLocalZOrder(), 1);
        tapChild(pop, c.closeTag);
        runSeconds(1.0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(main->getChildByTag(c.tag), nullptr);
        EXPECT_TRUE(main->running);
    }
}

TEST_F(PromoPopupsTest, BannersOpenTheirStorePagesAndAFailedPageClosesUnseen)
{
    MainLayer* main = buildMain();
    ASSERT_NE(main, nullptr);
    main->showScPopup();
    runSeconds(1.0);
    auto* info = dynamic_cast<UpdateInfoPopup*>(main->getChildByTag(MainLayer::TAG_POP_SC));
    ASSERT_NE(info, nullptr);
    host::CallLog::instance().clear();
    // The banner tags follow one another, so banner 2 has the first tag plus 1. The three taps
    // need no wait between them because the popup stays open.
    for (int n = 1; n <= 3; ++n)
        tapChild(info, UpdateInfoPopup::TAG_BANNER_1 + n - 1);
    EXPECT_EQ(opened(),
              (std::vector<std::string>{URL_ANDROID_BANNER01, URL_ANDROID_BANNER02, URL_ANDROID_BANNER03}));
    EXPECT_FALSE(info->isClosing()) << "banners leave the popup open";
    // A number outside the three banners falls back to the first one's address.
    EXPECT_STREQ(UpdateInfoPopup::bannerUrl(7), URL_ANDROID_BANNER01);
    // Closes with the same result as the popup's own button, and waits, so that the main screen is
    // ready for the next popup.
    info->startClosePopup(2);
    runSeconds(1.0);

    // Has to be set before the popup opens, because it acts on the next page load.
    engine::WebView::failNextLoad(true);
    main->showOwnAdPopup();
    auto* ad = dynamic_cast<OwnAdPop*>(main->getChildByTag(MainLayer::TAG_POP_OWN_AD));
    ASSERT_NE(ad, nullptr);
    // Two frames are enough for the failed load to reach the popup, which then closes by itself
    // without a tap.
    runFrames(2);
    EXPECT_TRUE(ad->isClosing());
    EXPECT_FALSE(ad->getPopup()->isVisible()) << "never seen";
    runSeconds(1.0);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_OWN_AD), nullptr);
    EXPECT_TRUE(main->running) << "closed with 1";
}

TEST_F(PromoPopupsTest, HouseAdCloseComesAfterTheWaitAndTheGameRunsAgain)
{
    MainLayer* main = buildMain();
    ASSERT_NE(main, nullptr);
    main->showOwnInstPopup();
    auto* pop = dynamic_cast<OwnInstPop*>(main->getChildByTag(MainLayer::TAG_POP_OWN_INST));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getLocalZOrder(), MainLayer::Z_POP_TOP);
    runSeconds(1.0);
    engine::Node* close = pop->getPopup()->getChildByTag(OwnInstPop::TAG_CLOSE);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(pop->getPopup()->getChildByTag(OwnInstPop::TAG_FAKE_CLOSE), nullptr);
    const Vec2 at = onScreen(pop, pop->getPopup()->getChildByTag(OwnInstPop::TAG_FAKE_CLOSE));
    tap(at);
    runSeconds(1.0);
    EXPECT_FALSE(pop->isClosing()) << "the close button is not there yet";
    // Together with the two waits of one second above, about six seconds have passed since the
    // popup opened, and the real button must be visible by then.
    runSeconds(4.0);
    EXPECT_TRUE(close->isVisible());
    tap(at);
    runSeconds(1.0);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_OWN_INST), nullptr);
    EXPECT_TRUE(main->running) << "closing the house ad must not leave the game stopped";
}

TEST_F(PromoPopupsTest, ReviewAnswersOnceStoresAndOpensTheStore)
{
    struct Case {
        int button;
        bool reviewed;
        std::vector<std::string> urls;
        int interstitials;
    };
    // Putting it off stores nothing, opens no page and shows one interstitial. Agreeing stores the
    // answer, opens the store and shows none.
    const Case cases[] = {{ReviewPopup::TAG_LATER, false, {}, 1},
                          {ReviewPopup::TAG_REVIEW, true, {URL_ANDROID_STORE}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reviewed ? "review" : "later");
        // Starts the game root anew, so the second case does not build its main screen on top of
        // the first one's.
        startRoot();
        MainLayer* main = buildMain();
        ASSERT_NE(main, nullptr);
        main->showReviewPopup();
        auto* pop = dynamic_cast<ReviewPopup*>(main->getChildByTag(MainLayer::TAG_POP_REVIEW));
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->getLocalZOrder(), MainLayer::Z_POP_TOP);
        runSeconds(1.0);
        int answers = 0;
        const auto inner = pop->resultCallback;
        // Counts the answers and hands them on, since the main screen's own handler has to run for
        // the effects checked below.
        pop->resultCallback = [&answers, inner, &c](ReviewPopup* p, bool reviewed) {
            EXPECT_EQ(reviewed, c.reviewed);
            ++answers;
            inner(p, reviewed);
        };
        // Cleared once the popup is open, so calls made while the main screen was being built are
        // not counted.
        host::CallLog::instance().clear();
        tapChild(pop, c.button);
        // Neither of these late taps may count. After "later", an accepted tap here would store
        // the answer and open the store; after the other button, it would open the store twice.
        tapChild(pop, ReviewPopup::TAG_REVIEW); // during the close
        tapChild(pop, ReviewPopup::TAG_LATER);
        runSeconds(1.0);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(opened(), c.urls);
        EXPECT_EQ(dm().isAppReview(), c.reviewed);
        // Reads the saved file, where the flag is kept as text, so the getter above and the file
        // have to agree in both cases.
        EXPECT_EQ(dm().load(GameDM::FILE_GAME)["AppReview"].asString(), c.reviewed ? "1" : "0");
        int interstitials = 0;
        // Goes through the whole log by call name, whichever part of the host received the call.
        for (const auto& e : host::CallLog::instance().entries())
            if (e.call == "showInterstitial") ++interstitials;
        EXPECT_EQ(interstitials, c.interstitials);
        EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_REVIEW), nullptr);
        EXPECT_TRUE(main->running);
    }
}

} // namespace
