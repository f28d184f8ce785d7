// The desktop's stand-in video is drawn inside the game's window, so the
// window can lose the focus and get it back while the video is still up. The
// rewards that give a video up a moment after the return to the front (the
// gacha's video play, the shop's video offer) wait for it instead, and the
// video watched to its end pays once. Run with the desktop video service and
// its overlay.
#include "app/VideoAdOverlay.h"
#include "game/dressgacha/ShopMovieAdButton.h"
#include "game/dressgacha/ShopPopup.h"
#include "host/desktop/DesktopVideoAds.h"

#include "tests/game/dressgacha/GachaFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using testsupport::runSeconds;

namespace {

class VideoOverlayForegroundTest;

// A reward that waits for a video: how its screen is opened and the video
// started, whether it still waits, and how many videos it has paid for, as
// the state files say.
struct VideoReward {
    const char* name;
    void (*start)(VideoOverlayForegroundTest&);
    bool (*pending)(VideoOverlayForegroundTest&);
    int (*paid)(VideoOverlayForegroundTest&);
};

void PrintTo(const VideoReward& r, std::ostream* os)
{
    *os << r.name;
}

class VideoOverlayForegroundTest : public testsupport::GachaFixture,
                                   public ::testing::WithParamInterface<VideoReward> {
public:
    static constexpr int kMedalsAPlay = 7;
    using GachaFixture::reloaded;

    void SetUp() override
    {
        GachaFixture::SetUp();
        useTable("db_gacha_param", "3\tm7\t100\t1\t7\n"); // every play pays 7 medals
        auto ads = std::make_unique<host::DesktopVideoAds>();
        ads->setPresenter(overlay);
        ads->init("game");
        host::Services::setVideoAds(std::move(ads));
    }
    void TearDown() override
    {
        host::Services::useScripted(); // takes the overlay down while the director still has it
        gacha = nullptr;
        GachaFixture::TearDown();
    }

    void startGacha()
    {
        storeGacha(false, 2, now()); // video plays only
        gacha = openGacha();
        ASSERT_NE(gacha, nullptr);
        runSeconds(0.6);
        gacha->getPlayButton()->onPlayTap();
    }
    void startShop()
    {
        dm().setItemGem(0);
        dm().saveSubData();
        auto made = engine::makeRef<ShopPopup>();
        ASSERT_NE(made, nullptr);
        shop = made.get();
        root->addChild(made, 1000, 25);
        shop->startShowPopup();
        runSeconds(0.6);
        tapNode(shop->getMovieButton()->getButton());
    }

    // The window loses the focus and gets it back, as the application hears it.
    void leaveAndComeBack()
    {
        director->stopAnimation();
        director->startAnimation();
        director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_APP_FOREGROUND);
    }

    RefPtr<GachaLayer> gacha;
    ShopPopup* shop = nullptr; // a child of the root scene
    std::shared_ptr<app::VideoAdOverlay> overlay = std::make_shared<app::VideoAdOverlay>();
};

const VideoReward kRewards[] = {
    {"gacha", [](VideoOverlayForegroundTest& t) { t.startGacha(); },
     [](VideoOverlayForegroundTest& t) { return t.gacha->getPlayButton()->isMoviePending(); },
     [](VideoOverlayForegroundTest& t) { return t.reloaded()->getItemMedal() / t.kMedalsAPlay; }},
    {"shop", [](VideoOverlayForegroundTest& t) { t.startShop(); },
     [](VideoOverlayForegroundTest& t) { return t.shop->getMovieButton()->moviePending; },
     [](VideoOverlayForegroundTest& t) { return t.reloaded()->getItemGem() / ITEM_NUM_MOVIE_RECOVERY; }},
};

TEST_P(VideoOverlayForegroundTest, AVideoStillUpAfterTheReturnIsWaitedForAndPaysOnce)
{
    const VideoReward& r = GetParam();
    r.start(*this);
    ASSERT_TRUE(overlay->isShowing());
    ASSERT_TRUE(r.pending(*this));
    runSeconds(2);

    leaveAndComeBack(); // the video is still up
    runSeconds(SEC_GACHA_MOVIE_FOREGROUND_GRACE + ShopMovieAdButton::SEC_ANSWER_GRACE + 1);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_TRUE(r.pending(*this)) << "the video is still up: its answer is still to come";
    EXPECT_EQ(r.paid(*this), 0);

    // Watched to its end.
    runSeconds(host::DesktopVideoAds::REWARDED_SECONDS);
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_FALSE(r.pending(*this));
    EXPECT_EQ(r.paid(*this), 1);
    runSeconds(SEC_GACHA_MOVIE_FOREGROUND_GRACE + 1);
    EXPECT_EQ(r.paid(*this), 1);
}

// Once the video is gone with no answer, the return still gives it up a
// moment later, so the screen is never left waiting.
TEST_P(VideoOverlayForegroundTest, AVideoGoneWithoutAnAnswerIsGivenUpAMomentLater)
{
    const VideoReward& r = GetParam();
    r.start(*this);
    ASSERT_TRUE(overlay->isShowing());
    leaveAndComeBack();
    runSeconds(2);
    ASSERT_TRUE(r.pending(*this));
    overlay->dismiss(); // taken down, its answer lost
    runSeconds(0.5);
    EXPECT_TRUE(r.pending(*this)) << "an answer may still be on its way";
    runSeconds(1);
    EXPECT_FALSE(r.pending(*this));
    EXPECT_EQ(r.paid(*this), 0);
}

INSTANTIATE_TEST_SUITE_P(Rewards, VideoOverlayForegroundTest, ::testing::ValuesIn(kRewards),
                         [](const ::testing::TestParamInfo<VideoReward>& info) { return info.param.name; });

} // namespace
