// The ad visitor: its look for a video every 10 s, the show of 9.2 s, the
// waits after a show, a decline and a watched video, the tap that opens
// its offer, and the visitors sending each other away when a video starts.
#include "game/rewards/AdChara.h"
#include "game/rewards/AdCharaMoviePop.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/InfoMoviePop.h"

#include "tests/game/rewards/VisitorFixture.h"

#include "engine/ui/Button.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

// The tests drive the visitor from outside: makeAd builds it, play switches its game on or off,
// runSeconds moves time, and touchBegan is called directly for the tap on it. What it puts on
// screen is then read back through its sprite and through the popup found by tag under host.
class AdCharaControllerTest : public testsupport::VisitorFixture {
protected:
    Sprite* sprite(AdCharaController* c) { return c->getChara()->getSprite(); }
    Vec2 spritePoint(AdCharaController* c) { return sprite(c)->getPosition(); }
    // Gives null when no node has the tag or when the node is of another type, so a test can use
    // it to check that the offer is open.
    AdCharaMoviePop* popup()
    {
        return dynamic_cast<AdCharaMoviePop*>(host->getChildByTag(AdCharaController::TAG_AD_MOVIE_POP));
    }
    // Goes through popup() without a null check, so call it only while the offer is open.
    Button* popupButton(int tag) { return dynamic_cast<Button*>(popup()->getPopup()->getChildByTag(tag)); }
    // A returning player whose ad visitor is showing in a running game.
    RefPtr<AdCharaController> showing()
    {
        // The second figure puts the ad visitor's stored start an hour back, so its wait is over.
        // With the video made ready before makeAd, the visitor is due when built and play starts
        // the show at once.
        returningPlayer(0, 3600);
        videoReady();
        auto c = makeAd();
        play(c.get(), true);
        return c;
    }
};

TEST_F(AdCharaControllerTest, LooksForAVideoEveryTenSecondsThenShows)
{
    returningPlayer(0, 3600);
    auto ad = makeAd();
    play(ad.get(), true);
    EXPECT_EQ(ad->getState(), AdCharaController::STATE_WAIT);
    // The stored wait is over but there is no video, so the timer runs on the short reload
    // interval instead of a full wait.
    EXPECT_EQ(ad->getTimer()->getInterval(), static_cast<int>(SEC_RELOAD_AD_CHARA));
    video().setVideoReady(true);
    // The video is ready from here on, yet nothing changes until the next look: 8.5 s in it still
    // waits, and 2 s more, at 10.5 s, takes it past the 10 s mark.
    runSeconds(SEC_RELOAD_AD_CHARA - 1.5);
    EXPECT_EQ(ad->getState(), AdCharaController::STATE_WAIT);
    runSeconds(2);
    EXPECT_EQ(ad->getState(), AdCharaController::STATE_SHOW);
    EXPECT_TRUE(sprite(ad.get())->isVisible());
    const Size vs = visible();
    // The place is counted from the centre of the visible area, so it holds for other screen
    // sizes.
    EXPECT_NEAR(spritePoint(ad.get()).x, vs.width / 2 - 244.5, 0.01);
    EXPECT_NEAR(spritePoint(ad.get()).y, vs.height / 2 + 249, 0.01);

    // Stopped, a due show waits for the game to run again.
    storeStart(MMTIMER_NO_AD_CHARA, 3600);
    auto other = makeAd();
    EXPECT_EQ(other->getState(), AdCharaController::STATE_DUE);
    EXPECT_FALSE(other->getChara()->isShowing());
    play(other.get(), true);
    EXPECT_EQ(other->getState(), AdCharaController::STATE_SHOW);
}

TEST_F(AdCharaControllerTest, ShowPlaysEightPicturesThreeTimesIn9Point2Seconds)
{
    auto ad = showing();
    ASSERT_EQ(ad->getState(), AdCharaController::STATE_SHOW);
    // The marks fit eight pictures of 0.3 s, 2.4 s a round, with the first picture held for 1.0 s
    // between rounds: 3 x 2.4 + 2 x 1.0 = 9.2. The second round thus starts at 3.4 s, which is why
    // picture 1 still shows at 3.35 s and picture 2 at 3.75 s.
    const struct Mark {
        double at;
        bool shown;
        int picture;
    } marks[] = {{0.15, true, 1}, {0.45, true, 2}, {2.25, true, 8}, {2.55, true, 1},
                 {3.35, true, 1}, {3.75, true, 2}, {5.65, true, 8}, {6.85, true, 1},
                 {7.15, true, 2}, {9.05, true, 8}, {9.35, false, 1}};
    double now = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.at);
        // The marks count from the start of the show and must stay in rising order, as just the
        // difference is run: from 0.15 to 0.45 it is 0.3 s.
        runSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(sprite(ad.get())->isVisible(), m.shown);
        EXPECT_EQ(sprite(ad.get())->getDumpPicture(), "ad_chara_01_" + std::to_string(m.picture) + ".png");
    }
    EXPECT_EQ(ad->getState(), AdCharaController::STATE_WAIT);
    EXPECT_EQ(ad->getTimer()->getInterval(), static_cast<int>(SEC_RESHOW_AD_CHARA));
    // A hidden visitor takes no tap, even at the place where it stood.
    EXPECT_FALSE(ad->touchBegan(spritePoint(ad.get())));
}

TEST_F(AdCharaControllerTest, TapOpensTheOfferAndTheWaitFollowsTheAnswer)
{
    const struct Case {
        const char* what;
        bool watch;
        int gems;
        int wait;
    } cases[] = {{"declined", false, 5, static_cast<int>(SEC_RESHOW_AD_CHARA)},
                 {"watched", true, 8, static_cast<int>(SEC_SHOW_AD_CHARA)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases start from 5 gems, in memory and saved, so a saved 8 later can come only from
        // the reward.
        dm().setItemGem(5);
        dm().saveSubData();
        auto ad = showing();
        heard.clear();
        runSeconds(1);
        ASSERT_TRUE(ad->touchBegan(spritePoint(ad.get())));
        EXPECT_FALSE(sprite(ad.get())->isVisible()) << "it vanishes at the tap";
        // There is no popup state here: the visitor is already back in its wait while the offer is
        // open.
        EXPECT_EQ(ad->getState(), AdCharaController::STATE_WAIT);
        EXPECT_EQ(count(CUSTOM_EVENT_GAME_STOP), 1);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->getLocalZOrder(), AdCharaController::Z_AD_POP);
        play(ad.get(), false); // what the main screen's stop does
        runSeconds(0.5);
        tap(worldCentre(popupButton(c.watch ? AdCharaMoviePop::TAG_MOVIE : AdCharaMoviePop::TAG_CLOSE)));
        EXPECT_EQ(count(CUSTOM_EVENT_GAME_START), 1);
        if (c.watch) {
            // The video reports its result twice, and the gems must still go from 5 to 8, not to
            // 11.
            video().setMode(host::ScriptMode::AnswersTwice);
            video().answerVideo(host::VideoAnswer::Complete);
            runFrames(1);
            EXPECT_EQ(savedGems(), 8);
            EXPECT_TRUE(dm().isAdCharaTimerLongFlg());
            // The item popup is requested a little after the gems are paid, so some time has to
            // pass before the event is counted.
            runSeconds(0.4);
            EXPECT_EQ(count(CUSTOM_EVENT_POP_GET_OPEN), 1);
        }
        runSeconds(0.5);
        EXPECT_EQ(dm().getItemGem(), c.gems);
        EXPECT_EQ(ad->getTimer()->getInterval(), c.wait);
        // Both the reference and the nodes under host go, so that the next case's lookup by tag
        // cannot find this case's popup.
        ad = nullptr;
        host->removeAllChildren();
        runFrames(1);
    }
}

// One video at a time: starting either visitor's video sends the other away.
TEST_F(AdCharaControllerTest, TheOtherVisitorLeavesWhenAVideoStarts)
{
    const struct Case {
        const char* what;
        bool infoVideo;
    } cases[] = {{"the info visitor's video", true}, {"the ad visitor's video", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both stored starts lie an hour back, so both visitors can come as soon as their games
        // run.
        returningPlayer(3600, 3600);
        videoReady();
        auto info = makeInfo();
        auto ad = makeAd();
        play(info.get(), true);
        runSeconds(InfoChara::MOVE_IN_TIME + 0.1);
        ASSERT_EQ(info->getState(), InfoCharaController::STATE_STAND);
        if (c.infoVideo) {
            ASSERT_EQ(ad->getState(), AdCharaController::STATE_DUE); // its switch is off
            play(ad.get(), true);
            ASSERT_EQ(ad->getState(), AdCharaController::STATE_SHOW);
            ASSERT_TRUE(info->touchBegan(info->getChara(info->getCharaIndex())->getCharaPos(0)));
            runSeconds(0.5);
            auto* pop =
                dynamic_cast<InfoMoviePop*>(host->getChildByTag(InfoCharaController::TAG_INFO_MOVIE_POP));
            ASSERT_NE(pop, nullptr);
            tap(worldCentre(pop->getPopup()->getChildByTag(InfoMoviePop::TAG_MOVIE)));
            // The ad visitor disappears at once and starts its short wait, while the info visitor
            // in the other case has to walk out first.
            EXPECT_EQ(ad->getState(), AdCharaController::STATE_WAIT);
            EXPECT_FALSE(sprite(ad.get())->isVisible());
            EXPECT_EQ(ad->getTimer()->getInterval(), static_cast<int>(SEC_RESHOW_AD_CHARA));
        } else {
            play(ad.get(), true);
            ASSERT_TRUE(ad->touchBegan(spritePoint(ad.get())));
            runSeconds(0.5);
            tap(worldCentre(popupButton(AdCharaMoviePop::TAG_MOVIE)));
            EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_OUT);
            // Its own offer was not taken, so being sent away must not cost it the long wait.
            EXPECT_FALSE(dm().isInfoTimerLongFlg()) << "the short wait";
        }
        EXPECT_EQ(videoShows(), 1u);
        info = nullptr;
        ad = nullptr;
        host->removeAllChildren();
        // The video started in this case is still unanswered. Answering it after both visitors are
        // gone, and clearing the log below, keeps the request and its show call out of the next
        // case's count.
        video().answerVideo(host::VideoAnswer::Cancel);
        runFrames(2);
        host::CallLog::instance().clear();
    }
}

} // namespace
