// The desktop's stand-in ad and reminder overlays, driven on the headless
// backend's virtual clock.
#include "app/NativeAdCard.h"
#include "app/NotificationBanner.h"
#include "app/SampleApplication.h"
#include "app/SampleScene.h"
#include "app/VideoAdOverlay.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/GLView.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/MainQueue.h"
#include "engine/scene/Director.h"
#include "host/desktop/DesktopVideoAds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Each test starts the sample application on a reset Director, with the video service presenting
// through a shared overlay and its listener counting how each video ended. The video tests inject
// touches and advance time through the backend, then read the overlay and the counters. The banner
// and card tests build their own overlay and check that the Director's overlay list is empty once
// it is gone.
class DesktopOverlaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Director and the main queue outlive a single test, so both are emptied before the
        // application starts on them.
        engine::Director::getInstance()->resetForTests();
        engine::MainQueue::instance().clear();
        ASSERT_TRUE(backend.start(application));
        backend.runFrame();
        ads.setPresenter(overlay);
        ads.init("game");
        host::VideoAdListener l;
        l.onCompleted = [this] { ++completed; };
        l.onCancelled = [this] { ++cancelled; };
        ads.setListener(l);
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so the Director is reset while the
        // backend and application still exist.
        engine::Director::getInstance()->resetForTests();
        engine::AudioEngine::end();
        engine::GLView::setCurrent(nullptr);
        engine::MainQueue::instance().clear();
    }

    engine::HeadlessBackend backend;
    app::SampleApplication application;
    std::shared_ptr<app::VideoAdOverlay> overlay = std::make_shared<app::VideoAdOverlay>();
    host::DesktopVideoAds ads;
    int completed = 0, cancelled = 0;
};

TEST_F(DesktopOverlaysTest, AVideoWatchedToTheEndCompletesOnce)
{
    ASSERT_TRUE(ads.isReady());
    ads.show();
    ASSERT_TRUE(overlay->isShowing());
    // The overlay keeps taps from the game underneath.
    backend.touch(engine::TouchPhase::Began, {160, 880});
    backend.runFrame();
    backend.touch(engine::TouchPhase::Ended, {160, 880});
    auto* scene = dynamic_cast<app::SampleScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->taps(), 0);
    // Stops about a second short of the end; the 1.1 seconds below then pass it by roughly a
    // tenth, which leaves room for frame rounding.
    backend.runSeconds(host::DesktopVideoAds::REWARDED_SECONDS - 1);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(completed, 0);
    backend.runSeconds(1.1);
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(DesktopOverlaysTest, ClosingEarlyCancels)
{
    ads.show();
    backend.runSeconds(2);
    const engine::Size vis = engine::Director::getInstance()->getVisibleSize();
    backend.touch(engine::TouchPhase::Began, {vis.width / 2, 260}); // the Close button
    backend.runFrame();
    backend.touch(engine::TouchPhase::Ended, {vis.width / 2, 260});
    backend.runFrame();
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_EQ(cancelled, 1);
    // Runs a whole video length past the close, so a countdown still going after the cancel would
    // show up as a completion.
    backend.runSeconds(host::DesktopVideoAds::REWARDED_SECONDS);
    EXPECT_EQ(completed, 0);
}

TEST_F(DesktopOverlaysTest, AReminderShowsForAFewSecondsWithoutBlocking)
{
    app::NotificationBanner banner;
    banner.show("The food basket is full again");
    EXPECT_TRUE(banner.isShowing());
    backend.runSeconds(app::NotificationBanner::kShownSeconds - 0.5);
    EXPECT_TRUE(banner.isShowing());
    backend.runSeconds(1);
    EXPECT_FALSE(banner.isShowing());
    // The banner object is still alive here, so the empty list shows that it left the Director by
    // itself.
    EXPECT_TRUE(engine::Director::getInstance()->getOverlays().empty());
}

TEST_F(DesktopOverlaysTest, TheNativeAdCardIsDrawnInItsRectangleOnly)
{
    app::NativeAdCard card;
    // Left, top, width and height in frame pixels, y growing downwards: the card covers x 80 to
    // 999 and y 939 to 1456.
    const std::array<int, 4> rect{80, 939, 919, 517}; // the result popups' place on 1080 x 1920
    card.present(rect);
    ASSERT_TRUE(card.isShowing());
    backend.runFrame();
    const engine::Image shot = backend.capture();
    ASSERT_EQ(shot.width, 1080);
    if (const char* keep = std::getenv("AMBREVALE_KEEP_SHOTS")) backend.saveScreenshot(keep);
    auto at = [&](int x, int y) {
        const uint8_t* p = shot.pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> plum{91, 58, 94};
    // The probes compare exact colours: (82, 1197) and (996, 941) lie just inside the card, (74,
    // 1197) and (539, 1462) six pixels or so outside.
    EXPECT_EQ(at(rect[0] + 2, rect[1] + rect[3] / 2), plum) << "the card's left edge";
    EXPECT_EQ(at(rect[0] + rect[2] - 3, rect[1] + 2), plum) << "its top right corner";
    EXPECT_NE(at(rect[0] - 6, rect[1] + rect[3] / 2), plum) << "nothing left of it";
    EXPECT_NE(at(rect[0] + rect[2] / 2, rect[1] + rect[3] + 6), plum) << "nothing under it";
    card.dismiss();
    EXPECT_FALSE(card.isShowing());
    EXPECT_TRUE(engine::Director::getInstance()->getOverlays().empty());
}

} // namespace
