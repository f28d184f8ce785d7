// The info visitor: when it comes on its persistent timer (a new game, a
// restart, the clock moved), the figure drawn for a visit, the walk, the
// stand and the taps, the offer popup with its countdown, and the gems of a
// watched video, paid once and saved whatever the video answers.
#include "game/rewards/GetPopRequest.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/InfoMoviePop.h"

#include "tests/game/rewards/VisitorFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

class InfoCharaControllerTest : public testsupport::VisitorFixture {
protected:
    InfoChara* figure(InfoCharaController* c) { return c->getChara(c->getCharaIndex()); }
    InfoMoviePop* popup()
    {
        return dynamic_cast<InfoMoviePop*>(host->getChildByTag(InfoCharaController::TAG_INFO_MOVIE_POP));
    }
    // The middle of the standing figure.
    Vec2 figurePoint(InfoCharaController* c) { return figure(c)->getCharaPos(InfoChara::CHARA_WALK); }
    Button* popupButton(int tag) { return dynamic_cast<Button*>(popup()->getPopup()->getChildByTag(tag)); }

    // A returning player whose visit is due, the video ready, the game running,
    // and the visitor standing after its walk.
    RefPtr<InfoCharaController> standing()
    {
        returningPlayer(3600, 0);
        videoReady();
        auto c = makeInfo();
        play(c.get(), true);
        runSeconds(InfoChara::MOVE_IN_TIME + 0.1);
        return c;
    }
    // The visitor tapped while it stands: its offer is open.
    RefPtr<InfoCharaController> offering()
    {
        auto c = standing();
        EXPECT_TRUE(c->touchBegan(figurePoint(c.get())));
        runSeconds(0.5);
        return c;
    }
};

TEST_F(InfoCharaControllerTest, FigureChoiceAtItsBoundaries)
{
    const struct {
        float r;
        int index;
    } cases[] = {{0.0f, 0}, {0.5f, 0}, {0.97f, 0}, {0.9701f, 1}, {0.9949f, 1}, {0.9951f, 2}, {0.99999f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(InfoCharaController::getIndexForDraw(c.r), c.index);
    }
}

// When a visit comes due, counted on the wall clock from the stored start.
TEST_F(InfoCharaControllerTest, VisitComesDueOnItsTimer)
{
    const struct Case {
        const char* what;
        bool firstPlay;
        double startAgo; // the stored start, seconds before the build
        bool longFlag;
        double clockMove; // after the build
        double dueAfter;  // seconds after the timer saw the clock; 0 at once
    } cases[] = {
        {"new game: the short wait from the build", true, 5000, false, 0, 90},
        {"returning: the wait ended while closed", false, 5000, false, 0, 0},
        {"returning: 30 s of the short wait left", false, 60, false, 0, 30},
        {"returning: the long wait after a taken offer", false, 1000, true, 0, 800},
        {"clock set back an hour: at most one wait", false, 60, false, -3600, 90},
        {"clock set forward past the wait", false, 60, false, 3600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm().setInitPlay(1, !c.firstPlay);
        dm().setInfoTimerLongFlg(c.longFlag);
        storeStart(MMTIMER_NO_INFO_CHARA, c.startAgo);
        auto info = makeInfo(); // no video: it becomes due but does not walk
        if (c.clockMove != 0) engine::Clock::instance().shiftWall(c.clockMove);
        runSeconds(1); // the timer sees the clock where it is now
        if (c.dueAfter == 0) {
            EXPECT_EQ(info->getState(), InfoCharaController::STATE_DUE);
        } else {
            jump(c.dueAfter - 3);
            EXPECT_EQ(info->getState(), InfoCharaController::STATE_WAIT);
            runSeconds(3);
            EXPECT_EQ(info->getState(), InfoCharaController::STATE_DUE);
        }
        info->removeFromParent();
        host->removeAllChildren();
    }
}

TEST_F(InfoCharaControllerTest, RestartKeepsTheWaitAndItsLength)
{
    // The offer taken: the long wait starts when the visitor has walked out.
    {
        auto info = offering();
        EXPECT_TRUE(popupButton(InfoMoviePop::TAG_MOVIE));
        tap(worldCentre(popupButton(InfoMoviePop::TAG_MOVIE)));
        runSeconds(InfoChara::MOVE_OUT_TIME + 0.5);
        EXPECT_EQ(info->getState(), InfoCharaController::STATE_WAIT);
    }
    host->removeAllChildren();
    jump(600);
    restart(); // the flag and the start come back from disk
    EXPECT_TRUE(dm().isInfoTimerLongFlg());
    auto info = makeInfo();
    runFrames(1);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_WAIT);
    jump(SEC_SHOW_INFO_CHARA - 600 - 5);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_WAIT);
    runSeconds(5);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_DUE);
}

TEST_F(InfoCharaControllerTest, WalksInStandsTwentySecondsAndWalksOut)
{
    returningPlayer(3600, 0);
    videoReady();
    auto info = makeInfo();
    ASSERT_EQ(info->getState(), InfoCharaController::STATE_DUE);
    const Size vs = visible();
    play(info.get(), true);
    ASSERT_EQ(info->getState(), InfoCharaController::STATE_MOVE_IN);
    InfoChara* chara = figure(info.get());
    EXPECT_EQ(chara->getParent(), host);
    EXPECT_EQ(chara->getTag(), InfoCharaController::TAG_CHARA);

    runSeconds(1.0);
    EXPECT_FALSE(info->touchBegan(figurePoint(info.get()))) << "no tap while it walks in";
    runSeconds(InfoChara::MOVE_IN_TIME - 1.0 + 0.1);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_STAND);
    EXPECT_TRUE(chara->isCharaVisible(InfoChara::CHARA_IDLE));
    EXPECT_FALSE(chara->isCharaVisible(InfoChara::CHARA_WALK));
    EXPECT_TRUE(chara->getIcon(InfoChara::TAG_ICON_MOVIE)->isVisible());
    const Vec2 at = chara->getCharaPos(InfoChara::CHARA_IDLE);
    EXPECT_NEAR(at.x, vs.width / 2 - 187, 0.5);
    EXPECT_NEAR(at.y, vs.height / 2 - 366, 0.5);
    // The icon at the right of the figure is part of the tap area; beyond it is not.
    const float left = at.x - chara->getChara(InfoChara::CHARA_WALK)->getContentSize().width / 2;
    EXPECT_TRUE(chara->isTapInfoChara(Vec2(left + 350, at.y)));
    EXPECT_FALSE(chara->isTapInfoChara(Vec2(left + 356, at.y)));
    EXPECT_FALSE(info->touchBegan(Vec2(vs.width - 10, vs.height - 10)));

    runSeconds(SEC_HIDE_INFO_CHARA - 1.0);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_STAND);
    runSeconds(1.5);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_OUT);
    EXPECT_FALSE(info->touchBegan(figurePoint(info.get())));
    runSeconds(InfoChara::MOVE_OUT_TIME + 0.1);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_WAIT);
    EXPECT_EQ(chara->getCharaPos(InfoChara::CHARA_WALK).x, InfoChara::X_PARKED);
    EXPECT_EQ(info->getTimer()->getInterval(), static_cast<int>(SEC_RESHOW_INFO_CHARA));
    EXPECT_FALSE(dm().isInfoTimerLongFlg());
}

TEST_F(InfoCharaControllerTest, NoVideoKeepsItAwayUntilTheGameStartsWithOne)
{
    returningPlayer(3600, 0);
    auto info = makeInfo();
    play(info.get(), true);
    EXPECT_FALSE(info->isActionEnabled()) << "refused without a video";
    runSeconds(2);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_DUE);
    // A video that loads does not bring it while the switch is off...
    videoReady();
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_DUE);
    // ...the next start of the game does.
    play(info.get(), false);
    play(info.get(), true);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_IN);

    info = nullptr;
    host->removeAllChildren();

    // A video that loads while the game is stopped changes nothing until it runs.
    video().setVideoReady(false);
    storeStart(MMTIMER_NO_INFO_CHARA, 3600);
    info = makeInfo();
    play(info.get(), true);
    play(info.get(), false);
    videoReady();
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_DUE);
    play(info.get(), true);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_IN);
}

TEST_F(InfoCharaControllerTest, TapOpensTheOfferAndTheStayStillEnds)
{
    auto info = standing();
    EXPECT_TRUE(info->touchBegan(figurePoint(info.get())));
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_POPUP);
    EXPECT_EQ(count(CUSTOM_EVENT_GAME_STOP), 1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), InfoCharaController::Z_INFO_POP);
    EXPECT_EQ(popup()->getFigure(), info->getCharaIndex() + 1);
    EXPECT_FALSE(info->touchBegan(figurePoint(info.get()))) << "one popup per visit";

    // The stay runs out with the popup open: the popup goes without a result,
    // the game resumes and the visitor leaves with the short wait.
    runSeconds(SEC_HIDE_INFO_CHARA + 1.5);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(count(CUSTOM_EVENT_GAME_START), 1);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_OUT);
    EXPECT_FALSE(dm().isInfoTimerLongFlg());

    // With the touch switch off nothing is taken.
    auto other = standing();
    other->touchEnabled = false;
    EXPECT_FALSE(other->touchBegan(figurePoint(other.get())));
}

TEST_F(InfoCharaControllerTest, CountdownShowsTheStayInTwoDigits)
{
    auto info = offering();
    Node* plate = popup()->getPopup()->getChildByTag(InfoMoviePop::TAG_COUNT_PLATE);
    ASSERT_NE(plate, nullptr);
    auto digits = [plate] {
        return plate->getChildByTag(InfoMoviePop::TAG_COUNT_TENS)->getDumpPicture() + " " +
               plate->getChildByTag(InfoMoviePop::TAG_COUNT_UNITS)->getDumpPicture();
    };
    // The stand timer's own count reaches the popup once a second.
    runSeconds(1.0);
    ASSERT_TRUE(last(CUSTOM_EVENT_COUNT_POP_INFO));
    const int left = last(CUSTOM_EVENT_COUNT_POP_INFO)->data.asInt();
    EXPECT_GT(left, 10);
    EXPECT_LE(left, 20);
    EXPECT_EQ(digits(), "bonus_count_" + std::to_string(left / 10) + ".png bonus_count_" +
                            std::to_string(left % 10) + ".png");

    const struct {
        int seconds;
        const char* shown;
    } cases[] = {{0, "0 0"}, {7, "0 7"}, {19, "1 9"}, {99, "9 9"}, {150, "9 9"}, {-3, "0 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        popup()->showCount(c.seconds);
        const std::string s = c.shown;
        EXPECT_EQ(digits(), "bonus_count_" + s.substr(0, 1) + ".png bonus_count_" + s.substr(2, 1) + ".png");
    }
}

TEST_F(InfoCharaControllerTest, WatchedVideoPaysThreeGemsOnceAndSaves)
{
    dm().setItemGem(5);
    dm().saveSubData();
    auto info = offering();
    heard.clear();
    const Vec2 button = worldCentre(popupButton(InfoMoviePop::TAG_MOVIE));
    tap(button);
    tap(button);
    EXPECT_EQ(videoShows(), 1u);
    EXPECT_EQ(count(CUSTOM_EVENT_ADCHARA_SHOW_CANCEL), 1) << "the other visitor leaves";
    EXPECT_EQ(count(CUSTOM_EVENT_GAME_START), 1);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_OUT);
    EXPECT_TRUE(savedInfoLongFlag()) << "the long wait is taken as soon as the video starts";

    video().setMode(host::ScriptMode::AnswersTwice);
    video().answerVideo(host::VideoAnswer::Complete);
    runFrames(1);
    EXPECT_EQ(dm().getItemGem(), 8);
    EXPECT_EQ(savedGems(), 8) << "saved in the step that pays";
    EXPECT_EQ(count(CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION), 1);
    runSeconds(0.2);
    EXPECT_EQ(count(CUSTOM_EVENT_POP_GET_OPEN), 0);
    runSeconds(0.2);
    ASSERT_EQ(count(CUSTOM_EVENT_POP_GET_OPEN), 1);
    GetPopRequest request;
    ASSERT_TRUE(GetPopRequest::fromValue(last(CUSTOM_EVENT_POP_GET_OPEN)->data, request));
    EXPECT_EQ(request.itemType, 0);
    EXPECT_EQ(request.sceneType, 1);
    EXPECT_EQ(request.closeKind, 1);
}

// Answers that must pay nothing (more): each case ends with the gems counted.
TEST_F(InfoCharaControllerTest, OtherAnswersPayNothingMore)
{
    using Step = std::function<void()>;
    const Step watchOffer = [this] { tap(worldCentre(popupButton(InfoMoviePop::TAG_MOVIE))); };
    const Step complete = [this] {
        video().answerVideo(host::VideoAnswer::Complete);
        runFrames(1);
    };
    const Step stray = [this] {
        director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA,
                                                            Value(true));
    };
    const struct Case {
        const char* what;
        std::vector<Step> steps;
        int gems;
    } cases[] = {
        {"cancelled",
         {watchOffer,
          [this] {
              video().answerVideo(host::VideoAnswer::Cancel);
              runFrames(1);
          }},
         5},
        {"a result nobody asked for", {stray}, 5},
        {"a repeated result",
         {watchOffer, [this] { video().setMode(host::ScriptMode::AnswersTwice); }, complete, stray},
         8},
        {"closed without the video",
         {[this] { tap(worldCentre(popupButton(InfoMoviePop::TAG_CLOSE))); }, stray},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm().setItemGem(5);
        auto info = offering();
        for (const Step& s : c.steps)
            s();
        runSeconds(0.5);
        EXPECT_EQ(dm().getItemGem(), c.gems);
        info = nullptr;
        host->removeAllChildren();
        runFrames(1);
    }
}

TEST_F(InfoCharaControllerTest, CancelSendsItAwayOnlyWhileItComesOrStands)
{
    const struct {
        double after; // seconds of the visit
        int stateBefore;
        bool leaves;
    } cases[] = {{1.0, InfoCharaController::STATE_MOVE_IN, true},
                 {5.0, InfoCharaController::STATE_STAND, true},
                 {24.0, InfoCharaController::STATE_MOVE_OUT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        returningPlayer(3600, 0);
        videoReady();
        auto info = makeInfo();
        play(info.get(), true);
        runSeconds(c.after);
        ASSERT_EQ(info->getState(), c.stateBefore);
        const float x = figure(info.get())->getCharaPos(InfoChara::CHARA_WALK).x;
        director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL);
        EXPECT_EQ(info->getState(), InfoCharaController::STATE_MOVE_OUT);
        EXPECT_FALSE(info->touchBegan(figurePoint(info.get())));
        if (c.leaves) {
            EXPECT_EQ(figure(info.get())->getCharaPos(InfoChara::CHARA_WALK).x, x) << "from where it is";
        }
        runSeconds(InfoChara::MOVE_OUT_TIME + 0.5);
        EXPECT_EQ(info->getState(), InfoCharaController::STATE_WAIT);
        EXPECT_EQ(info->getTimer()->getInterval(), static_cast<int>(SEC_RESHOW_INFO_CHARA));
        info = nullptr;
        host->removeAllChildren();
    }
    // Parked or due: nothing happens.
    auto info = makeInfo();
    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL);
    EXPECT_EQ(info->getState(), InfoCharaController::STATE_WAIT);
}

} // namespace
