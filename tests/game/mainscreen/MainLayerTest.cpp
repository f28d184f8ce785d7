// The main screen: how it starts for each way in, the progression decisions
// at the gauge's marks, the evolution's timeline and saves, the lock that
// keeps the game stopped while something holds the screen, and the hub that
// turns requests into popups and resumes.
#include "game/mainscreen/MainLayer.h"

#include "game/dressgacha/ShopButton.h"
#include "game/frame/GameConst.h"
#include "game/front/HelpPop.h"
#include "game/mainscreen/CharaMini.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/MenuLayer.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/rewards/LoginBonusResultPop.h"
#include "game/story/StoryController.h"

#include "engine/io/Plist.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/Label.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using engine::Value;
using engine::ValueVector;
using testsupport::runSeconds;

class MainLayerTest : public testsupport::GameFixture {
protected:
    // A main screen built as the navigator builds it, put in the running scene.
    MainLayer* build(int from)
    {
        // The local reference ends with this function. The returned pointer then lives only as
        // long as the scene that holds the layer, so a test must not use it after popScene().
        engine::RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
        if (!layer || !layer->init(from)) return nullptr;
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        testsupport::runFrames(2);
        return layer.get();
    }

    // Today's login bonus was granted already: no calendar opens.
    // A returning player: the opening and stage 1's first story were seen.
    void returningPlayer(int stage = 1)
    {
        todaysBonusTaken();
        dm().setInitPlay(1, true);
        dm().setCharaStageNow(stage);
        // Index 0 is the stage's first story. Index 1, the second, is not touched here, so a test
        // that depends on it sets it after this call.
        dm().setUnlockStoryNowStage(0, true);
        dm().saveDataAll();
    }

    // Null when no story is on screen, so tests use it both to ask whether a story plays and to
    // reach it.
    StoryController* story(MainLayer* main) const
    {
        return dynamic_cast<StoryController*>(main->getChildByTag(MainLayer::TAG_STORY));
    }

    void dispatch(const std::string& name, Value v = {})
    {
        director->getEventDispatcher()->dispatchCustomEvent(name, std::move(v));
    }

    // Builds the list payload that popup requests carry, so list({0, 1, 1}) becomes a Value
    // holding a vector of three integer Values.
    static Value list(std::initializer_list<int> items)
    {
        ValueVector v;
        for (int i : items)
            v.emplace_back(i);
        return Value(std::move(v));
    }

    // The story's close, as its close button does it.
    void closeStory(MainLayer* main)
    {
        StoryController* s = story(main);
        // A fatal assertion here leaves only this helper. The calling test goes on, so it needs
        // its own checks on what follows the close.
        ASSERT_NE(s, nullptr);
        s->btnCloseTapped();
        // What follows a close, such as the next story or the evolution, is expected to be there
        // after this single frame.
        testsupport::runFrames(1);
    }
};

TEST_F(MainLayerTest, EntryDecidesBetweenTheOpeningAndTheGame)
{
    // The last row is the one to note: the opening plays again after an ending although it was
    // already seen, so the way in outweighs the saved flag.
    struct Case {
        const char* name;
        bool openingSeen;
        int from;
        bool opening;
    } cases[] = {
        {"first start", false, MainLayer::FROM_TITLE, true},
        {"returning player", true, MainLayer::FROM_TITLE, false},
        {"back from another screen", true, MainLayer::FROM_OTHER, false},
        {"after an ending", true, MainLayer::FROM_ENDING, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm().setInitPlay(1, c.openingSeen);
        todaysBonusTaken();
        MainLayer* main = build(c.from);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(story(main) != nullptr, c.opening);
        // The game runs exactly when no opening plays; a story on screen must keep it stopped.
        EXPECT_EQ(main->running, !c.opening);
        if (c.opening) {
            EXPECT_EQ(story(main)->type, StoryController::TYPE_OP);
        }
        director->popScene();
        testsupport::runFrames(2);
    }
}

TEST_F(MainLayerTest, FirstPlayRunsOpeningStoryHelpThenTheGame)
{
    // returningPlayer() is not called, so the save still counts as a first play and the opening
    // comes up.
    MainLayer* main = build(MainLayer::FROM_TITLE);
    ASSERT_NE(main, nullptr);
    // This closes the opening. The first stage story must take its place without the game running
    // in between, and the second closeStory() closes that one.
    closeStory(main);
    ASSERT_NE(story(main), nullptr);
    EXPECT_EQ(story(main)->type, StoryController::TYPE_STAGE);
    EXPECT_FALSE(main->running);
    closeStory(main);

    // The first stage story's close records the first play and shows the help once.
    EXPECT_TRUE(dm().isInitPlay(1));
    // Stage 1, index 0: the first story of the first stage.
    EXPECT_TRUE(dm().isUnlockStory(1, 0));
    auto* help = dynamic_cast<HelpPop*>(main->getChildByTag(MainLayer::TAG_POP_HELP));
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(main->running);
    EXPECT_EQ(dm().getEvolutionCount(), 0) << "no evolution is counted for stage 1";

    ASSERT_TRUE(help->closeCallback);
    // The test plays the pager's part by hand. The callback comes while the pager is still a child
    // of the main screen, and the removal follows.
    help->closeCallback(true);
    help->removeFromParent(); // as the pager does after its callback
    // The first login bonus follows the first help pager, and the game runs
    // beneath the calendar: the food's fall timer runs, until the result
    // opens and stops the game as every popup does.
    auto* calendar = dynamic_cast<LoginBonusPop*>(main->getChildByTag(MainLayer::TAG_POP_LOGIN));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->getDay(), 1);
    auto* esa = dynamic_cast<EsaController*>(main->getChildByTag(MainLayer::TAG_ESA));
    ASSERT_NE(esa, nullptr);
    // The calendar must still be open after 2 s and have given way to the result after 3 s.
    // Checking both ends shows that the game runs beneath the calendar and not only after it.
    runSeconds(2);
    ASSERT_EQ(main->getChildByTag(MainLayer::TAG_POP_LOGIN), calendar);
    EXPECT_TRUE(main->running);
    EXPECT_TRUE(esa->isScheduled(EsaController::SCHEDULE_FALL));
    runSeconds(1);
    // The result takes over the calendar's tag, so the cast is what tells the two apart.
    auto* result = dynamic_cast<LoginBonusResultPop*>(main->getChildByTag(MainLayer::TAG_POP_LOGIN));
    ASSERT_NE(result, nullptr);
    // The menu's gem balloon already shows the day's gem.
    engine::Node* shop = main->getChildByTag(MainLayer::TAG_MENU)->getChildByTag(MenuLayer::TAG_SHOP);
    auto* count = dynamic_cast<engine::Label*>(
        shop->getChildByTag(ShopButton::TAG_BALLOON)->getChildByTag(ShopButton::TAG_COUNT));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), std::to_string(dm().getItemGem()));
    // The label check above would also pass if neither the label nor the store had gained the gem.
    // This one fixes the amount: one gem more than a new player starts with.
    EXPECT_EQ(dm().getItemGem(), INIT_ITEM_GEM + 1);
    result->startClosePopup(1);
    runSeconds(0.5);
    EXPECT_TRUE(main->running);
}

TEST_F(MainLayerTest, MarksOpenTheSecondStoryOnceThenEvolve)
{
    struct Case {
        const char* name;
        // 2 stands for the half mark and 3 for the full gauge, as passed to callbackExpUp().
        int mark;
        bool secondSeen;
        bool storyOpens;
        bool evolves;
    } cases[] = {
        {"half, second unseen", 2, false, true, false},
        {"half, second seen", 2, true, false, false},
        {"full, second unseen", 3, false, true, false},
        {"full, second seen", 3, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        returningPlayer(3);
        // Set after returningPlayer() and before build(), so the main screen starts with the flag
        // already in place.
        dm().setUnlockStoryNowStage(1, c.secondSeen);
        MainLayer* main = build(MainLayer::FROM_OTHER);
        ASSERT_NE(main, nullptr);
        main->callbackExpUp(c.mark);
        // A mark stops the game at once in each case, even at the half mark with its story already
        // seen, where it is running again by 0.25 s.
        EXPECT_FALSE(main->running);
        runSeconds(0.25);
        EXPECT_EQ(story(main) != nullptr, c.storyOpens);
        if (c.storyOpens) {
            // Story numbers count from 1 and the flags from 0, so storyNo 2 belongs to
            // isUnlockStoryNowStage(1).
            EXPECT_EQ(story(main)->storyNo, 2);
            EXPECT_TRUE(dm().isUnlockStoryNowStage(1)) << "recorded when it starts";
        }
        // With a full gauge and an unseen second story the stage is still 3 here, because the
        // story comes first. Only the row with that story seen has moved on to 4.
        EXPECT_EQ(main->stage, c.evolves ? 4 : 3);
        // Of the four rows, only the half mark with its story seen leaves the game running.
        EXPECT_EQ(main->running, !c.storyOpens && !c.evolves);
        director->popScene();
        testsupport::runFrames(2);
    }
}

TEST_F(MainLayerTest, FullMarkWithUnseenSecondStoryEvolvesWhenItCloses)
{
    returningPlayer(2);
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    // returningPlayer() marked just the first story, so the full mark has to open the second one
    // before stage 2 can become 3.
    main->callbackExpUp(3);
    runSeconds(0.25);
    closeStory(main);
    EXPECT_EQ(main->stage, 3) << "the evolution follows the story without the game resuming";
    EXPECT_FALSE(main->running);
}

TEST_F(MainLayerTest, EvolutionTimelineAndItsSaves)
{
    returningPlayer(1);
    dm().setUnlockStoryNowStage(1, true);
    dm().setExp(290); // one food short: the mark comes from the test
    dm().saveSubData();
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    main->callbackExpUp(3);
    runSeconds(0.2);
    // The new stage and its empty gauge are on disk at once.
    const auto sub = engine::plist::readMapFile(dataDir + GameDM::FILE_SUB);
    const auto mainMap = engine::plist::readMapFile(dataDir + GameDM::FILE_MAIN);
    ASSERT_TRUE(sub && mainMap);
    EXPECT_EQ(sub->at("Experience").asString(), "0");
    EXPECT_EQ(main->stage, 2);

    // Looked up afresh at each call because the flash is removed along the way; a pointer kept
    // from the first lookup would dangle.
    auto flash = [&] { return dynamic_cast<engine::LayerColor*>(main->getChildByTag(MainLayer::TAG_FLASH)); };
    // The times in these notes add up from the mark: 0.2 s before the files were read plus 1.0 s
    // here makes 1.2 s. Changing one wait shifts the later checks.
    runSeconds(1.0); // +1.2 s: fading in
    ASSERT_NE(flash(), nullptr);
    EXPECT_GT(flash()->getOpacity(), 0);
    EXPECT_LT(flash()->getOpacity(), 255);
    runSeconds(0.5); // +1.7 s: white, the heroine changed
    EXPECT_EQ(flash()->getOpacity(), 255);
    runSeconds(1.3); // +3.0 s: the flash is gone, no popup yet
    EXPECT_EQ(flash(), nullptr);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_EVOLUTION), nullptr);
    // Sent in the gap after the flash and before the popup, when nothing visible holds the screen
    // and only the lock can refuse it.
    dispatch(CUSTOM_EVENT_GAME_START);
    EXPECT_FALSE(main->running) << "nothing resumes the game during the evolution";
    runSeconds(0.7); // +3.7 s: the popup for the new stage
    auto* pop = dynamic_cast<EvolutionPop*>(main->getChildByTag(MainLayer::TAG_POP_EVOLUTION));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(main->gaugeMark, 0);

    pop->closePopupForce();
    testsupport::runFrames(1);
    ASSERT_NE(story(main), nullptr);
    EXPECT_EQ(story(main)->stageNo, 2);
    EXPECT_EQ(story(main)->storyNo, 1);
    closeStory(main);
    // The evolution is counted when the new stage's first story closes, not when the stage
    // changes. The next test relies on the same rule.
    EXPECT_EQ(dm().getEvolutionCount(), 1);
    EXPECT_TRUE(main->running);
}

TEST_F(MainLayerTest, AnEvolutionLeftBeforeItsFirstStoryClosedIsPaidOnceAtTheNextStart)
{
    enum class Left { InTheFlash, AtThePopup, InTheStory, AfterTheStory };
    struct Case {
        const char* name;
        Left left;
        bool gaugeNotYetEmptied; // killed between the new stage's save and its gauge's
    } cases[] = {
        {"killed in the flash", Left::InTheFlash, false},
        {"killed before the emptied gauge was saved", Left::InTheFlash, true},
        {"killed with the evolution popup open", Left::AtThePopup, false},
        {"killed while the new stage's first story plays", Left::InTheStory, false},
        {"killed after that story closed", Left::AfterTheStory, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one data folder. Without emptying it, the evolution count and story
        // flags of one case would carry over into the next.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
            std::filesystem::remove_all(entry.path());
        // Started again after the files are gone, so that the game data begins as a new player's
        // and not as the last case left it.
        startRoot();
        returningPlayer(1);
        dm().setUnlockStoryNowStage(1, true);
        dm().setExp(290);
        dm().saveDataAll();
        MainLayer* main = build(MainLayer::FROM_OTHER);
        ASSERT_NE(main, nullptr);
        main->callbackExpUp(3);
        // 1.0 s ends before the popup is due, and 4.0 s is past the 3.7 s by which the evolution
        // test finds it open.
        runSeconds(c.left == Left::InTheFlash ? 1.0 : 4.0);
        if (c.left != Left::InTheFlash) {
            auto* pop = dynamic_cast<EvolutionPop*>(main->getChildByTag(MainLayer::TAG_POP_EVOLUTION));
            ASSERT_NE(pop, nullptr);
            if (c.left != Left::AtThePopup) {
                pop->closePopupForce();
                testsupport::runFrames(1);
                ASSERT_NE(story(main), nullptr);
            }
            if (c.left == Left::AfterTheStory) closeStory(main);
        }

        // The kill: the next start sees only what is on disk.
        startRoot();
        // The stage is saved at the start of the evolution, so it survives even the earliest kill.
        // What differs between the cases is whether its first story is still owed.
        EXPECT_EQ(dm().getCharaStageNow(), 2);
        // Recreates a kill between the two saves: stage 2 is on disk while the gauge still holds
        // the old 290. The next start must empty it, as the check for 0 below shows.
        if (c.gaugeNotYetEmptied) {
            dm().setExp(290);
            dm().saveSubData();
        }
        // Replaces the pointer from before the restart, which must not be used any more.
        main = build(MainLayer::FROM_TITLE);
        ASSERT_NE(main, nullptr);
        if (c.left != Left::AfterTheStory) {
            ASSERT_NE(story(main), nullptr) << "the story the evolution owed plays";
            EXPECT_EQ(story(main)->stageNo, 2);
            EXPECT_EQ(story(main)->storyNo, 1);
            // Still 0 while the story is owed, although the stage is already 2; closing the story
            // below is what counts the evolution.
            EXPECT_EQ(dm().getEvolutionCount(), 0);
            EXPECT_EQ(dm().getExp(), 0) << "the new stage's gauge starts empty";
            closeStory(main);
        }
        EXPECT_EQ(story(main), nullptr);
        EXPECT_TRUE(main->running);

        // Paid once: recorded for the book and the stage, counted, owed no more.
        startRoot();
        // All five cases must end in this same state, wherever the evolution was cut short. The
        // restart just above makes these checks read what was saved.
        EXPECT_EQ(dm().getEvolutionCount(), 1);
        EXPECT_TRUE(dm().isUnlockStory(2, 0));
        EXPECT_TRUE(dm().isUnlockStoryNowStage(0));
        EXPECT_EQ(dm().getFirstStoryOwed(), 0);
        main = build(MainLayer::FROM_TITLE);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(story(main), nullptr) << "nothing is owed twice";
        EXPECT_TRUE(main->running);
    }
}

TEST_F(MainLayerTest, SpecialFoodPassingTheMarkKeepsTheGameStoppedUntilItsStory)
{
    returningPlayer(1);
    // Ten short of the half mark, which the next test's table puts at 150, so the special food is
    // certain to cross it.
    dm().setExp(140);
    dm().saveSubData();
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->running);
    dispatch(CUSTOM_EVENT_MENU_MAIN_EXPL);
    EXPECT_FALSE(main->running);
    runSeconds(1.0);
    // The request comes while the gauge is still rising. If it resumed the game here, play would
    // go on between the food and the story it triggers.
    dispatch(CUSTOM_EVENT_GAME_START);
    EXPECT_FALSE(main->running) << "the mark is still on its way";
    runSeconds(1.3);
    ASSERT_NE(story(main), nullptr);
    EXPECT_EQ(story(main)->storyNo, 2);
}

TEST_F(MainLayerTest, AMarkLeftBeforeItsStoryOrEvolutionIsTakenUpAtTheNextStart)
{
    struct Case {
        const char* name;
        int exp;
        bool secondSeen;
        bool storyOpens;
        bool evolves;
    } cases[] = {
        {"below the half mark", 149, false, false, false},
        {"half reached, its story never recorded", 150, false, true, false},
        {"half reached, its story seen", 200, true, false, false},
        {"full gauge", 300, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        returningPlayer(1);
        dm().setUnlockStoryNowStage(1, c.secondSeen);
        dm().setExp(c.exp);
        dm().saveDataAll();
        MainLayer* main = build(MainLayer::FROM_OTHER);
        ASSERT_NE(main, nullptr);
        // No mark is passed in by the test: the start itself has to find it from the saved gauge
        // and act within this time.
        runSeconds(0.8);
        EXPECT_EQ(story(main) != nullptr, c.storyOpens);
        EXPECT_EQ(main->stage, c.evolves ? 2 : 1);
        EXPECT_EQ(main->running, !c.storyOpens && !c.evolves);
        director->popScene();
        // Longer than the two frames used elsewhere: 4 s outlasts the 3.7 s evolution timeline
        // that the full gauge row has set going.
        runSeconds(4);
    }
}

TEST_F(MainLayerTest, LastNormalStageWaitsForTheQuestionWithoutCrashing)
{
    returningPlayer(STAGE_NORMAL);
    dm().setUnlockStoryNowStage(1, true);
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    main->callbackExpUp(3);
    runSeconds(1);
    // Elsewhere a full mark changes the stage within 0.25 s. Here the stage must still be the same
    // after a whole second, with the game held.
    EXPECT_EQ(main->stage, STAGE_NORMAL);
    EXPECT_FALSE(main->running);
}

TEST_F(MainLayerTest, TouchesAreRefusedWhileStopped)
{
    returningPlayer();
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    const int taps = dm().getCharaTapCount();
    main->stopGame();
    // The same touch is used before and after the start, so the running state alone decides
    // whether it is taken.
    engine::Touch touch(0, engine::Vec2(20, 1300));
    EXPECT_FALSE(main->onTouchBegan(&touch, nullptr));
    main->startGame();
    EXPECT_TRUE(main->onTouchBegan(&touch, nullptr));
    EXPECT_EQ(dm().getCharaTapCount(), taps) << "a touch far from the heroine pets nobody";
}

TEST_F(MainLayerTest, HubOpensPopupsAndLaterPartsLeaveTheGameRunning)
{
    returningPlayer();
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->running);

    // Requests for what this build does not have yet leave the game running.
    for (const char* name : {CUSTOM_EVENT_TRANS_DRESS_SCENE, CUSTOM_EVENT_TRANS_GACHA_SCENE}) {
        dispatch(name);
        EXPECT_TRUE(main->running) << name;
        EXPECT_FALSE(main->leaving) << name;
    }

    dispatch(CUSTOM_EVENT_MENU_MAIN_HELP);
    EXPECT_FALSE(main->running);
    // The cast also fails on a missing child, so the lines below may use the tag's node without
    // another check.
    ASSERT_NE(dynamic_cast<HelpPop*>(main->getChildByTag(MainLayer::TAG_POP_HELP)), nullptr);
    EXPECT_EQ(main->getChildByTag(MainLayer::TAG_POP_HELP)->getLocalZOrder(), MainLayer::Z_POP);
    dispatch(CUSTOM_EVENT_GAME_START);
    EXPECT_FALSE(main->running) << "the help pager holds the screen";
    main->getChildByTag(MainLayer::TAG_POP_HELP)->removeFromParent();

    // Removing the pager by hand skips its close callback, so nothing has resumed the game and the
    // test does it directly.
    main->startGame();
    dispatch(CUSTOM_EVENT_POP_GET_OPEN, list({0, 1, 1}));
    auto* get = dynamic_cast<GetPop*>(main->getChildByTag(MainLayer::TAG_POP_GET));
    ASSERT_NE(get, nullptr);
    // The get popup sits on its own level, Z_POP_TOP, and not on the Z_POP level of the help
    // pager.
    EXPECT_EQ(get->getLocalZOrder(), MainLayer::Z_POP_TOP);
    ASSERT_TRUE(get->closeCallback);
}

TEST_F(MainLayerTest, GeneralCloseResults)
{
    returningPlayer();
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    struct Case {
        int result;
        bool resumes;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {5, true}};
    for (const Case& c : cases) {
        // Stopped anew for each result; otherwise 5 would pass simply because 2 had left the game
        // running.
        main->stopGame();
        main->closePopupGeneral(c.result);
        EXPECT_EQ(main->running, c.resumes) << c.result;
    }
}

TEST_F(MainLayerTest, LeavingRemovesOnlyItsOwnListeners)
{
    returningPlayer();
    MainLayer* main = build(MainLayer::FROM_OTHER);
    ASSERT_NE(main, nullptr);
    int heard = 0;
    // Listens to a name the main screen also hears. Cleaning up by name instead of by listener
    // would take this one away too, and heard would stay 0.
    auto* other = director->getEventDispatcher()->addCustomEventListener(
        CUSTOM_EVENT_POP_SHOP_OPEN, [&heard](engine::EventCustom*) { ++heard; });
    main->removeCustomEvent();
    // The game must be stopped first, or the start request below could not show that it went
    // unheard.
    main->stopGame();
    dispatch(CUSTOM_EVENT_GAME_START);
    EXPECT_FALSE(main->running) << "the main screen no longer listens";
    dispatch(CUSTOM_EVENT_POP_SHOP_OPEN);
    EXPECT_EQ(heard, 1) << "the next screen's listener stays";
    // The listener holds a reference to the local heard, so it has to go before the test returns.
    director->getEventDispatcher()->removeEventListener(other);
}

} // namespace
