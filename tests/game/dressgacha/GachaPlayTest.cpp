// When the gacha can be played: the free play every three hours on the
// shared interval timer (across restarts and clock moves), its notification,
// the video plays and their one answer, the prize saved at the tap, the
// play button's looks, the menu button, and the result popup's one close.
#include "game/dressgacha/GachaButton.h"
#include "game/dressgacha/GachaResultPop.h"
#include "game/mainscreen/MenuLayer.h"
#include "game/toolkit/MMTimeRecovery.h"

#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include "tests/game/dressgacha/GachaFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

class GachaPlayTest : public testsupport::GachaFixture {
protected:
    // One prize row, so every play pays 7 medals.
    void SetUp() override
    {
        // The base goes first: it resets the stores and puts the tables folder at the front of the
        // search paths, so that the row written next is found before the game's own table. The
        // row's fields are rank 3, a name, weight 100, item type 1 for medals and amount 7.
        GachaFixture::SetUp();
        useTable("db_gacha_param", "3\tm7\t100\t1\t7\n");
    }

    GachaResultPop* resultPop(GachaLayer* layer)
    {
        return dynamic_cast<GachaResultPop*>(layer->getChildByTag(GachaLayer::TAG_RESULT_POP));
    }
    // A free play run through the shake and the reveal to the result popup.
    GachaResultPop* playToResult(GachaLayer* layer)
    {
        layer->getPlayButton()->onPlayTap();
        // 1.2 s of shake, 2 * (6 - 3) = 6 s of countdown for rank 3, and half a second to spare.
        // The result is null if the popup did not open.
        runSeconds(1.2 + 6 + 0.5);
        return resultPop(layer);
    }
    Button* popupButton(GachaResultPop* pop, int tag)
    {
        return dynamic_cast<Button*>(pop->getPopup()->getChildByTag(tag));
    }
};

} // namespace

TEST_F(GachaPlayTest, FreePlayIsSpentAndSavedWithItsPrizeAtTheTap)
{
    struct Case {
        bool notifications;
        size_t scheduled;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        storeGacha(true, 1);
        dm().setNotifEnabled(c.notifications);
        dm().setItemMedal(3);
        dm().saveDataAll();
        // Cleared after the set-up, so that the schedule call of the round before is not counted
        // in this one.
        host::CallLog::instance().clear();
        auto layer = openGacha();
        runSeconds(0.6); // the tap guard of the last round
        layer->getPlayButton()->onPlayTap();

        // A kill right here, before any frame of the machine or the reveal:
        auto saved = reloaded();
        EXPECT_FALSE(saved->isGachaEnable());
        // A free play also refills the video plays; the stored count was 1 before the tap.
        EXPECT_EQ(saved->getGachaMovieCount(), COUNT_GACHA_MOVIE_REWARD);
        EXPECT_EQ(saved->getItemMedal(), 10) << "the prize is in the state files";
        // No frame has run since the tap, so the clock still shows the same second. In the second
        // round the store holds the start of the first play, and the match shows that it was
        // overwritten.
        EXPECT_EQ(storedStart(), now()) << "the interval starts at the tap";
        const auto notes = host::CallLog::instance().find("notifications", "schedule");
        ASSERT_EQ(notes.size(), c.scheduled);
        if (c.scheduled) {
            EXPECT_EQ(notes[0].args[1], "10800");
        }

        runSeconds(12);
        ASSERT_NE(resultPop(layer.get()), nullptr);
        EXPECT_EQ(reloaded()->getItemMedal(), 10) << "paid once";
        root->removeChild(layer, true);
    }
}

TEST_F(GachaPlayTest, FreePlayComesBackAfterThreeHoursAcrossRestartsAndClockMoves)
{
    const int64_t t0 = now();
    // The interval is 3 * 3600 = 10800 s and is over once exactly that much has passed, as the
    // first row shows. In the last row the start lies 5000 s ahead; moving the clock on by 10800 s
    // leaves only 5800 s since that start, so the play can be ready only if the wait was cut to
    // one interval from the time the button was built.
    struct Case {
        const char* what;
        int64_t start;    // stored interval start
        double clockMove; // wall clock moved after the button is built
        bool readyAtBuild, readyAfter;
    } cases[] = {
        {"restart after the interval ended", t0 - 10800, 0, true, true},
        {"restart long after", t0 - 50000, 0, true, true},
        {"restart one second early", t0 - 10799, 0, false, true},
        {"restart an hour early", t0 - 7200, 0, false, false},
        {"clock forward while shown", t0 - 100, 10800, false, true},
        {"clock set back before the start", t0 + 5000, 0, false, false},
        {"clock set back, then a whole interval", t0 + 5000, 10800, false, true},
    };
    for (const Case& c : cases) {
        // Each round begins at the same moment, undoing the time run by the one before. The half
        // second keeps it off the edge of a whole second; 1.5 s later the clock is past t0 + 1,
        // which the start at t0 - 10799 needs to become ready.
        engine::Clock::instance().setWall(double(t0) + 0.5);
        storeGacha(false, 0, c.start);
        auto button = GachaButton::create();
        ASSERT_TRUE(button);
        root->addChild(button);
        EXPECT_EQ(dm().isGachaEnable(), c.readyAtBuild) << c.what;
        EXPECT_EQ(button->getBadge()->isVisible(), c.readyAtBuild) << c.what;
        // The badge and the countdown balloon exclude each other: exactly one of them is visible.
        EXPECT_NE(button->getBalloon()->isVisible(), button->getBadge()->isVisible()) << c.what;
        if (c.clockMove != 0) engine::Clock::instance().advance(c.clockMove);
        runSeconds(1.5);
        EXPECT_EQ(dm().isGachaEnable(), c.readyAfter) << c.what;
        EXPECT_EQ(reloaded()->isGachaEnable(), c.readyAfter) << c.what << " (saved)";
        if (c.readyAfter) {
            EXPECT_EQ(reloaded()->getGachaMovieCount(), COUNT_GACHA_MOVIE_REWARD);
        }
        EXPECT_NE(button->getBalloon()->isVisible(), button->getBadge()->isVisible()) << c.what;
        if (c.readyAfter) {
            EXPECT_FALSE(button->getTimer()->isTimerRunning());
        } else {
            EXPECT_LE(button->getTimer()->getRemainSec(), 10800) << "a wait never longer than one interval";
        }
        root->removeChild(button, true);
    }
}

TEST_F(GachaPlayTest, MenuButtonBalloonCountsDownAndItsTapAsksForTheGacha)
{
    // 7075 s of the 10800 have passed, which leaves 3725 = 1 * 3600 + 2 * 60 + 5, shown as
    // 1:02:05.
    storeGacha(false, 0, now() - (10800 - 3725));
    auto menu = engine::makeRef<MenuLayer>();
    ASSERT_TRUE(menu);
    root->addChild(menu);
    auto* button = dynamic_cast<GachaButton*>(menu->getMenuButton(MenuLayer::TAG_GACHA));
    ASSERT_NE(button, nullptr);
    auto* time = dynamic_cast<Label*>(button->getBalloon()->getChildByTag(GachaButton::TAG_TIME));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->getString(), "1:02:05");
    EXPECT_FALSE(button->getBadge()->isVisible());

    int asked = 0;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        CUSTOM_EVENT_TRANS_GACHA_SCENE, [&asked](EventCustom*) { ++asked; });
    tapNode(button->getButton());
    tapNode(button->getButton());
    EXPECT_EQ(asked, 1) << "once until re-armed";
    runSeconds(1.1);
    tapNode(button->getButton());
    EXPECT_EQ(asked, 2);
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(GachaPlayTest, PlayButtonLooks)
{
    struct Case {
        bool ready;
        int count;
        int title; // text line, -1 empty
        bool balloon, enabled;
    } cases[] = {{true, 2, 42, false, true}, {false, 2, 43, true, true}, {false, 0, -1, false, false}};
    for (const Case& c : cases) {
        // A play that is not ready needs a running interval: with its start at now, it cannot
        // become free during the 1.1 s below.
        storeGacha(c.ready, c.count, c.ready ? 0 : now());
        auto layer = openGacha();
        Button* button = layer->getPlayButton()->getButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), c.title < 0 ? "" : ParamLoader::getParamText(c.title));
        Node* balloon = button->getChildByTag(GachaPlayButton::TAG_FUKIDASHI);
        EXPECT_EQ(balloon && balloon->isVisible(), c.balloon);
        if (c.balloon) {
            auto* text = dynamic_cast<Label*>(balloon->getChildByTag(GachaPlayButton::TAG_FUKIDASHI_TEXT));
            ASSERT_NE(text, nullptr);
            EXPECT_NE(text->getString().find(std::to_string(c.count)), std::string::npos);
        }
        EXPECT_EQ(button->isEnabled(), c.enabled);
        runSeconds(1.1);
        Node* time = button->getChildByTag(GachaPlayButton::TAG_TIME);
        EXPECT_EQ(time && time->isVisible(), !c.enabled)
            << "the countdown shows only when nothing can be played";
        root->removeChild(layer, true);
    }
}

TEST_F(GachaPlayTest, VideoPlaysSpendOneEachAndPayOnceForADuplicatedAnswer)
{
    storeGacha(false, 2, now());
    video().setVideoReady(true);
    auto layer = openGacha();
    GachaPlayButton* play = layer->getPlayButton();
    play->onPlayTap();
    EXPECT_EQ(videoShows(), 1u);
    EXPECT_TRUE(play->isMoviePending());
    answerGachaVideo(true);
    // The first answer ends the wait, so the second finds no pending video: the count drops from 2
    // to 1 and 7 medals are paid, not 0 and 14.
    answerGachaVideo(true); // the network answered twice
    EXPECT_EQ(layer->phase, GachaLayer::PHASE_PLAY);
    auto saved = reloaded();
    EXPECT_EQ(saved->getGachaMovieCount(), 1);
    EXPECT_EQ(saved->getItemMedal(), 7) << "one play, paid at the answer";

    // The second video from the result popup's "again" button.
    runSeconds(8);
    GachaResultPop* pop = resultPop(layer.get());
    ASSERT_NE(pop, nullptr);
    Button* again = popupButton(pop, GachaResultPop::TAG_AGAIN);
    ASSERT_NE(again, nullptr);
    tapNode(again);
    tapNode(again);
    EXPECT_EQ(videoShows(), 2u) << "one video however often the button is tapped";
    // This answer goes through the video service, while the ones above were sent directly as the
    // completion event, so the way from the service to the layer is covered too. The two frames
    // give it time to arrive.
    video().answerVideo(host::VideoAnswer::Complete);
    runFrames(2);
    EXPECT_EQ(layer->phase, GachaLayer::PHASE_PLAY);
    EXPECT_EQ(reloaded()->getGachaMovieCount(), 0);
    EXPECT_EQ(reloaded()->getItemMedal(), 14);

    // Nothing is left: the popup's button is off and the play button shows the countdown.
    runSeconds(8);
    pop = resultPop(layer.get());
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(popupButton(pop, GachaResultPop::TAG_AGAIN)->isEnabled());
    tapNode(popupButton(pop, GachaResultPop::TAG_CLOSE));
    runSeconds(1.5);
    EXPECT_EQ(layer->phase, GachaLayer::PHASE_IDLE);
    EXPECT_FALSE(play->getButton()->isEnabled());
    // No video is pending, so even a watched answer neither starts a play nor pays; the total
    // stays at 7 + 7 = 14.
    answerGachaVideo(true); // a late answer
    EXPECT_EQ(layer->phase, GachaLayer::PHASE_IDLE);
    EXPECT_EQ(reloaded()->getItemMedal(), 14);
}

TEST_F(GachaPlayTest, AVideoThatIsClosedOrNeverAnswersSpendsNothing)
{
    struct Case {
        const char* what;
        bool foreground;
    } cases[] = {{"closed", false}, {"no answer before the return to the game", true}};
    for (const Case& c : cases) {
        storeGacha(false, 2, now());
        video().setVideoReady(true);
        auto layer = openGacha();
        // Lets the tap guard of the previous round run out, or the tap below could be ignored.
        runSeconds(0.6);
        GachaPlayButton* play = layer->getPlayButton();
        play->onPlayTap();
        ASSERT_TRUE(play->isMoviePending()) << c.what;
        if (c.foreground) {
            // Coming back to the game without an answer starts a grace time: at 0.5 s the video
            // still counts as pending, at 1.5 s it is taken as closed. Giving up at once would
            // lose a play whose answer comes slightly later.
            director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_APP_FOREGROUND);
            runSeconds(0.5);
            EXPECT_TRUE(play->isMoviePending()) << "an answer may still be on its way";
            runSeconds(1.0);
        } else {
            answerGachaVideo(false);
        }
        EXPECT_FALSE(play->isMoviePending()) << c.what;
        EXPECT_EQ(layer->phase, GachaLayer::PHASE_IDLE) << c.what;
        EXPECT_TRUE(play->isVisible());
        answerGachaVideo(true); // too late: the video was taken as closed
        EXPECT_EQ(layer->phase, GachaLayer::PHASE_IDLE) << c.what;
        EXPECT_EQ(reloaded()->getGachaMovieCount(), 2) << c.what;
        EXPECT_EQ(reloaded()->getItemMedal(), 0) << c.what;
        root->removeChild(layer, true);
    }
}

TEST_F(GachaPlayTest, NoVideoReadyShowsTheMessageAndTheAgainButtonStaysUsable)
{
    storeGacha(true, 2);
    auto layer = openGacha();
    GachaResultPop* pop = playToResult(layer.get());
    ASSERT_NE(pop, nullptr);
    Button* again = popupButton(pop, GachaResultPop::TAG_AGAIN);
    // The free play is spent and no video was made ready, so this tap has nothing to show. The
    // popup must outlast the message and keep its button on, since the refilled video plays are
    // still there for a later try.
    tapNode(again);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].message, ParamLoader::getParamText(GachaResultPop::TEXT_NO_MOVIE));
    EXPECT_TRUE(again->isEnabled());
    EXPECT_EQ(resultPop(layer.get()), pop) << "the popup stays";
    EXPECT_EQ(videoShows(), 0u);
}

TEST_F(GachaPlayTest, ResultPopupClosesOnceAndTheSceneIsIdleAgain)
{
    storeGacha(true, 2);
    auto layer = openGacha();
    GachaResultPop* pop = playToResult(layer.get());
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(layer->getPlayButton()->isVisible());
    EXPECT_FALSE(layer->getReturnButton()->isVisible());
    int closes = 0;
    // This replaces the popup's callback with one that counts and passes the result on; without
    // the forwarding the layer would not hear of the close. The plain pointer holds because the
    // test keeps its own reference to the layer until the end.
    pop->closeCallback = [&closes, l = layer.get()](int r) {
        ++closes;
        l->resultPopCallback(r);
    };
    Button* close = popupButton(pop, GachaResultPop::TAG_CLOSE);
    // Two taps and a direct call make three requests to close, and a single callback has to come
    // of them.
    tapNode(close);
    tapNode(close);
    pop->startClosePopup(1);
    runSeconds(1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(resultPop(layer.get()), nullptr);
    EXPECT_EQ(layer->phase, GachaLayer::PHASE_IDLE);
    EXPECT_TRUE(layer->getPlayButton()->isVisible());
    EXPECT_TRUE(layer->getReturnButton()->isVisible());
    // The free play is spent, so the button now offers a video.
    EXPECT_EQ(layer->getPlayButton()->getButton()->getTitleText(),
              ParamLoader::getParamText(GachaPlayButton::TEXT_MOVIE));
}
