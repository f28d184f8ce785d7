// The branching player: which buttons a line shows in play and in replay,
// the question at the end of the talk, the stamps of seen endings, the
// answer changed once before it is confirmed, and a report that comes once
// however often the buttons are pressed.
#include "game/story/ForkController.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/mainscreen/MainLayer.h"
#include "game/story/ForkConfirmPopup.h"
#include "game/story/ForkQAPop.h"
#include "game/story/StoryText.h"

#include "engine/io/Plist.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

using testsupport::worldCentre;

// Drives a real fork player inside the fixture's scene and gathers what it reports. open() builds
// and shows one, toLastLine() walks the talk, answer() and press() work the question and the
// confirmation by taps at button positions. What closeCallback passes lands in reports, so a test
// can check both the value and that it came once. The list is not cleared between players opened
// in one test.
class ForkControllerTest : public testsupport::GameFixture {
protected:
    // Built and shown as its owner does it; the first line is up.
    RefPtr<ForkController> open(bool replay)
    {
        auto fork = engine::makeRef<ForkController>();
        if (!fork) return {};
        // The flag and the callback are in place before the fade-in, because the buttons of a line
        // depend on isReplay.
        fork->isReplay = replay;
        fork->closeCallback = [this](int v) { reports.push_back(v); };
        root->addChild(fork, 410, 14);
        fork->fadeinChara();
        // Carries the virtual clock past the fade-in; before that the talk window is not up and
        // its buttons cannot be tapped.
        runSeconds(1.0);
        return fork;
    }

    // Right until the last line (past the window's 0.2 s guard each time).
    void toLastLine(ForkController& fork)
    {
        while (fork.nowLine + 1 < fork.lineNum) {
            tap(worldCentre(fork.getStoryText()->getButton(StoryText::TAG_RIGHT)));
            runSeconds(0.3);
        }
    }

    // The newest confirmation popup on the player, if any.
    ForkConfirmPopup* confirmPopup(ForkController& fork)
    {
        // The scan does not stop at the first match, so with two popups the later child wins. The
        // scene tree owns the result: hold it in a RefPtr when it must outlive its removal.
        ForkConfirmPopup* found = nullptr;
        for (Node* child : fork.getChildren())
            if (auto* pop = dynamic_cast<ForkConfirmPopup*>(child)) found = pop;
        return found;
    }

    // Needed beside confirmPopup(), which gives back one pointer and so cannot tell one popup from
    // two.
    int confirmPopups(ForkController& fork)
    {
        int n = 0;
        for (Node* child : fork.getChildren())
            if (dynamic_cast<ForkConfirmPopup*>(child)) ++n;
        return n;
    }

    // A shown question's answer k, pressed.
    void answer(ForkController& fork, int k)
    {
        // The first wait lets the question arrive before its buttons are located, the second lets
        // the confirmation take its place. A failed ASSERT leaves this helper but not the calling
        // test.
        runSeconds(0.5);
        ForkQAPop* qa = fork.getQAPop();
        ASSERT_NE(qa, nullptr);
        tap(worldCentre(qa->getAnswerButton(k)));
        runSeconds(0.5);
    }

    void press(ForkController& fork, int tag)
    {
        // The popup is looked up afresh for each press, so a press that follows another still
        // needs it attached.
        ForkConfirmPopup* pop = confirmPopup(fork);
        ASSERT_NE(pop, nullptr);
        tap(worldCentre(pop->getButton(tag)));
    }

    std::vector<int> reports;
};

TEST_F(ForkControllerTest, EachLineShowsTheButtonsOfPlayOrReplay)
{
    // The line is zero-based, so 4 of 5 is the last. Right stays there in play, since it leads to
    // the question, while replay swaps it for close. A one-line talk is first and last at once: no
    // left, and right or close by the same rule.
    struct Case {
        bool replay;
        int lines;
        int line;
        bool left, right, close;
    } cases[] = {
        {false, 5, 0, false, true, false}, {false, 5, 2, true, true, false},
        {false, 5, 4, true, true, false},  {true, 5, 0, false, true, false},
        {true, 5, 4, true, false, true},   {false, 1, 0, false, true, false},
        {true, 1, 0, false, false, true},
    };
    for (const Case& c : cases) {
        auto fork = open(c.replay);
        ASSERT_TRUE(fork);
        // Both tables and the count change together before the line is set, so that nowLine stays
        // within them when the menu is refreshed.
        fork->talkParam.resize(c.lines);
        fork->talkText.resize(c.lines);
        fork->lineNum = c.lines;
        fork->nowLine = c.line;
        fork->setStoryTextMenu();
        StoryText* text = fork->getStoryText();
        const std::string at =
            (c.replay ? "replay " : "play ") + std::to_string(c.line + 1) + "/" + std::to_string(c.lines);
        EXPECT_EQ(text->getButton(StoryText::TAG_LEFT)->isVisible(), c.left) << at;
        EXPECT_EQ(text->getButton(StoryText::TAG_RIGHT)->isVisible(), c.right) << at;
        EXPECT_EQ(text->getButton(StoryText::TAG_CLOSE)->isVisible(), c.close) << at;
        EXPECT_FALSE(text->getButton(StoryText::TAG_SKIP)->isVisible()) << at;
        fork->removeFromParent();
    }
}

TEST_F(ForkControllerTest, TheLastLineAsksInPlayAndClosesInReplay)
{
    auto play = open(false);
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->getStoryText()->isVisible()) << "the first line shows after the fade-in";
    toLastLine(*play);
    EXPECT_EQ(play->getQAPop(), nullptr);
    tap(worldCentre(play->getStoryText()->getButton(StoryText::TAG_RIGHT)));
    ASSERT_NE(play->getQAPop(), nullptr) << "right on the last line asks the question";
    EXPECT_FALSE(play->getStoryText()->getButton(StoryText::TAG_RIGHT)->isVisible());
    EXPECT_FALSE(play->getStoryText()->getButton(StoryText::TAG_LEFT)->isVisible());
    // The talk cannot be stepped under the question.
    const int line = play->nowLine;
    // Direct calls get past the hidden buttons, so this checks that the player itself refuses to
    // step while the question is up.
    play->btnLeftTapped();
    play->btnRightTapped();
    EXPECT_EQ(play->nowLine, line);
    EXPECT_EQ(play->getChildByTag(ForkController::TAG_QA_POP), play->getQAPop()) << "one question";
    EXPECT_TRUE(reports.empty());
    play->removeFromParent();

    auto replay = open(true);
    ASSERT_TRUE(replay);
    toLastLine(*replay);
    EXPECT_FALSE(replay->checkShowQAPop());
    tap(worldCentre(replay->getStoryText()->getButton(StoryText::TAG_CLOSE)));
    // The tap has already taken the player out of the scene; the RefPtr keeps it alive for this
    // second close, which must add no report.
    replay->btnCloseTapped();
    EXPECT_EQ(reports, std::vector<int>{ForkController::RESULT_REPLAY_CLOSE}) << "close reports 3, once";
    EXPECT_EQ(replay->getParent(), nullptr) << "the replay removed itself";
    EXPECT_EQ(replay->getQAPop(), nullptr);
}

TEST_F(ForkControllerTest, AnswersOfSeenEndingsCarryTheStamp)
{
    // Endings count from 0 and answers from 1: the set {0, 2} stamps answers 1 and 3.
    const std::vector<std::set<int>> seen = {{}, {0, 2}, {1}, {0, 1, 2}};
    for (const auto& endings : seen) {
        // False is written as well as true, so that endings seen in one round do not stay seen in
        // the next.
        for (int e = 0; e <= MAX_ENDING; ++e)
            dm().setCharaComplete(e, endings.count(e) > 0);
        auto pop = engine::makeRef<ForkQAPop>();
        ASSERT_TRUE(pop);
        for (int k = 1; k <= STAGE_EX; ++k) {
            Button* button = pop->getAnswerButton(k);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getChildByTag(ForkQAPop::TAG_STAMP)->isVisible(), endings.count(k - 1) > 0)
                << "answer " << k;
        }
    }
    // The answers stand 170 apart going down: 445, then 445 - 170 = 275, then 105.
    EXPECT_EQ(ForkQAPop::answerY(1), 445.0f);
    EXPECT_EQ(ForkQAPop::answerY(2), 275.0f);
    EXPECT_EQ(ForkQAPop::answerY(3), 105.0f);
}

TEST_F(ForkControllerTest, AnAnswerChangedOnceIsConfirmedOnce)
{
    auto fork = open(false);
    ASSERT_TRUE(fork);
    toLastLine(*fork);
    tap(worldCentre(fork->getStoryText()->getButton(StoryText::TAG_RIGHT)));

    answer(*fork, 2);
    ASSERT_EQ(confirmPopups(*fork), 1);
    EXPECT_EQ(confirmPopup(*fork)->answer, 2);
    EXPECT_EQ(fork->getQAPop(), nullptr) << "the question closed itself";
    runSeconds(0.3);
    // No time runs between these two presses, so the popup is still attached for the second one,
    // but its decision is already made.
    press(*fork, ForkConfirmPopup::TAG_BACK);
    press(*fork, ForkConfirmPopup::TAG_CONFIRM); // too late: back has decided
    runSeconds(0.5);
    EXPECT_EQ(confirmPopups(*fork), 0) << "the confirmation of answer 2 is gone";
    EXPECT_TRUE(reports.empty());

    answer(*fork, 3);
    ASSERT_EQ(confirmPopups(*fork), 1);
    EXPECT_EQ(confirmPopup(*fork)->answer, 3);
    runSeconds(0.3);
    ForkConfirmPopup* confirm = confirmPopup(*fork);
    // Confirming takes the popup out of the scene along with the player, and it is called once
    // more afterwards, so this reference must hold it.
    RefPtr<ForkConfirmPopup> keep(confirm);
    // Worked out once beforehand: after the first tap the button may no longer be in the scene to
    // measure.
    const Vec2 at = worldCentre(confirm->getButton(ForkConfirmPopup::TAG_CONFIRM));
    tap(at);
    tap(at);
    confirm->confirmCallback(3);
    // Comes straight to the player with a different answer. If it counted, reports would hold a
    // second value, STAGE_NORMAL + 2.
    fork->callbackConfirmPopup(2);
    EXPECT_EQ(reports, std::vector<int>{STAGE_NORMAL + 3});
    EXPECT_EQ(fork->getParent(), nullptr) << "the player went away with its popups";
}

TEST_F(ForkControllerTest, TheMainScreenTakesTheAnswerOnce)
{
    // The last normal stage and its two unlocked stories are stored before the main screen is
    // built on them.
    dm().setInitPlay(1, true);
    dm().setCharaStageNow(STAGE_NORMAL);
    dm().setUnlockStoryNowStage(0, true);
    dm().setUnlockStoryNowStage(1, true);
    dm().saveDataAll();
    RefPtr<MainLayer> main = engine::makeRef<MainLayer>();
    ASSERT_TRUE(main && main->init(MainLayer::FROM_OTHER));
    auto scene = Scene::create();
    scene->addChild(main);
    director->pushScene(scene);
    runFrames(2);

    main->callbackExpUp(3);
    runSeconds(0.5);
    auto* fork = dynamic_cast<ForkController*>(main->getChildByTag(MainLayer::TAG_FORK));
    ASSERT_NE(fork, nullptr) << "the full gauge of the last normal stage asks";
    EXPECT_FALSE(fork->isReplay);
    EXPECT_FALSE(main->running);
    // The first answer removes the player from the main screen, and it is called again after that.
    RefPtr<ForkController> keep(fork);
    // Three deliveries: answer 2 is taken, answer 3 is refused by the player, and the last goes to
    // the main screen directly. Had a later one counted, the stage would be STAGE_NORMAL + 3.
    fork->callbackConfirmPopup(2);
    fork->callbackConfirmPopup(3);
    main->callbackFork(STAGE_NORMAL + 3);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_FORK), nullptr);
    EXPECT_EQ(main->stage, STAGE_NORMAL + 2) << "one answer, one evolution";
    // Read back from the file, not from memory, so it shows that the evolution was saved at once.
    auto saved = plist::readMapFile(dataDir + GameDM::FILE_MAIN);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at("CharaStageNow").asString(), "10");
    EXPECT_EQ(saved->at("UnlockForK").asString(), "1");
    EXPECT_TRUE(dm().isDataForkNew());
}

} // namespace
