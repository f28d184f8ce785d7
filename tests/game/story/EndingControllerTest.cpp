// The ending scene: what each ending records and what follows it, the
// outfits it releases, the tap that waits for the end picture, the clear
// reward paid once on disk (also when the game is killed between the reset
// and the reward), and the chain of popups that leads to a new run.
#include "game/story/EndingController.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/MainLayer.h"
#include "game/rewards/NadeNadePop.h"
#include "game/story/ClearGetPop.h"
#include "game/story/LeadClearPopup.h"
#include "game/story/StoryController.h"
#include "game/story/StoryText.h"

#include "engine/io/Plist.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace engine;
using testsupport::runFrames;
using testsupport::runSeconds;

namespace {

class EndingControllerTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        TransScenes::registerScreen(TransScenes::Screen::Ending, EndingController::screenFactory());
    }
    void TearDown() override
    {
        TransScenes::clearScreensForTests();
        GameFixture::TearDown();
    }

    // A new player's data folder and a root scene over it.
    void freshStart()
    {
        for (const auto& f : std::filesystem::directory_iterator(dataDir))
            std::filesystem::remove_all(f.path());
        startRoot();
        TransScenes::registerScreen(TransScenes::Screen::Ending, EndingController::screenFactory());
    }

    // A run at an extra stage with these endings already seen.
    void seen(const std::set<int>& endings, int stage = STAGE_NORMAL + 1)
    {
        dm().setInitPlay(1, true);
        dm().setCharaStageNow(stage);
        dm().setExp(4000);
        dm().setUnlockStoryNowStage(0, true);
        dm().setUnlockStoryNowStage(1, true);
        for (int e : endings)
            dm().setCharaComplete(e - 1, true);
        dm().saveDataAll();
    }

    // The ending scene as the navigator builds it, its story started.
    EndingController* startEnding(int n)
    {
        root->transScenes->toEndingScene(n);
        runSeconds(0.2);
        auto* ending = running<EndingController>();
        return ending;
    }

    template <class T> T* running() const
    {
        Scene* scene = director->getRunningScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    // Closes the ending story and waits out the end picture.
    void toEndPicture(EndingController& ending)
    {
        auto* story = dynamic_cast<StoryController*>(ending.getChildByTag(EndingController::TAG_STORY));
        ASSERT_NE(story, nullptr);
        story->btnCloseTapped();
        runSeconds(5.1);
    }

    std::string saved(const char* file, const std::string& key) const
    {
        auto map = plist::readMapFile(dataDir + file);
        return map && map->count(key) ? map->at(key).asString() : "";
    }

    void tapScreen() { tap(Vec2(300, 300)); }
};

TEST_F(EndingControllerTest, EachEndingRecordsItselfAndDecidesWhatFollows)
{
    struct Case {
        std::set<int> before;
        int ending;
        int result;
        int stageAfter;
    } cases[] = {
        {{}, 1, EndingController::RESULT_CLEAR, 1},
        {{1, 2}, 3, EndingController::RESULT_TRUE_ENDING, STAGE_NORMAL + 3},
        {{1, 2, 3}, 4, EndingController::RESULT_TRUE_CLEAR, 1},
        {{1, 2, 3}, 2, EndingController::RESULT_TRUE_ENDING, STAGE_NORMAL + 2},
    };
    for (const Case& c : cases) {
        freshStart();
        seen(c.before, c.ending <= MAX_ENDING ? STAGE_NORMAL + c.ending : STAGE_ALL);
        EndingController* ending = startEnding(c.ending);
        ASSERT_NE(ending, nullptr);
        toEndPicture(*ending);
        const std::string at = "ending " + std::to_string(c.ending);
        EXPECT_EQ(ending->clearResult, c.result) << at;
        EXPECT_TRUE(ending->isTouchEnabled) << at;

        // Everything on disk, as a kill now would leave it.
        dm().loadDataAll();
        EXPECT_TRUE(dm().isCharaComplete(c.ending - 1)) << at;
        EXPECT_EQ(dm().isDataCompleteNew(c.ending - 1), c.before.count(c.ending) == 0) << at;
        EXPECT_EQ(dm().getCharaStageNow(), c.stageAfter) << at;
        const bool reset = c.result != EndingController::RESULT_TRUE_ENDING;
        EXPECT_EQ(dm().getExp(), reset ? 0 : 4000) << at;
        EXPECT_EQ(dm().isUnlockStoryNowStage(1), !reset) << at;
        EXPECT_EQ(dm().getClearPending(), reset ? c.ending : 0) << at << ": the reward owed";
        EXPECT_EQ(dm().getItemMedal(), 0) << at << ": nothing is paid before the tap";
    }
}

TEST_F(EndingControllerTest, EndingsReleaseTheirOutfitsEveryTime)
{
    // Rows of the dress table: kind 2 are outfits 3 and 4, kind 3 outfit 5.
    struct Case {
        int ending;
        std::set<int> released;
    } cases[] = {{1, {3, 4}}, {3, {3, 4}}, {MAX_ENDING + 1, {5}}};
    for (const Case& c : cases) {
        dm().setDressUnlockBit(1, 0);
        dm().setDressUnlockNewBit(1, 0);
        // Seen before: the outfits are released all the same.
        dm().setCharaComplete(c.ending - 1, true);
        EndingController::recordEnding(dm(), c.ending);
        for (int d = 0; d < DRESS_NUM; ++d) {
            EXPECT_EQ(dm().isDressUnlock(1, d), c.released.count(d) > 0)
                << "ending " << c.ending << " dress " << d;
            EXPECT_EQ(dm().isDressUnlockNew(1, d), c.released.count(d) > 0);
        }
    }
    // An outfit already released keeps its badge as the player left it.
    EndingController::recordEnding(dm(), 1);
    dm().setDressUnlockNew(1, 3, false);
    EndingController::recordEnding(dm(), 2);
    EXPECT_FALSE(dm().isDressUnlockNew(1, 3));
}

TEST_F(EndingControllerTest, TheRewardWaitsForTheEndPictureAndIsPaidOnce)
{
    seen({});
    EndingController* ending = startEnding(1);
    ASSERT_NE(ending, nullptr);
    auto* story = dynamic_cast<StoryController*>(ending->getChildByTag(EndingController::TAG_STORY));
    ASSERT_NE(story, nullptr);
    story->btnCloseTapped();
    runSeconds(1);
    // The fade (3.0 s) and the hold (2.0 s): taps do nothing.
    for (int i = 0; i < 3; ++i) {
        tapScreen();
        runSeconds(1.2);
    }
    EXPECT_EQ(ending->getChildByTag(EndingController::TAG_GET_POP), nullptr);
    EXPECT_EQ(dm().getCharaStageNow(), STAGE_NORMAL + 1) << "nothing recorded before the picture has held";
    runSeconds(0.5);
    tapScreen();
    tapScreen();
    auto* reward = dynamic_cast<ClearGetPop*>(ending->getChildByTag(EndingController::TAG_GET_POP));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(saved(GameDM::FILE_SUB, "ItemMedal"), std::to_string(CLEAR_MEDAL_NUM)) << "paid and saved";
    ending->showGetPop();
    EXPECT_TRUE(engine::makeRef<ClearGetPop>());
    EXPECT_EQ(dm().getItemMedal(), CLEAR_MEDAL_NUM) << "a second reward popup pays nothing";
    bool amount = false;
    for (Node* child : reward->getPopup()->getChildren())
        if (auto* label = dynamic_cast<Label*>(child); label && label->getString() == "x 5,000")
            amount = true;
    EXPECT_TRUE(amount);

    // Closed twice: one petting result.
    runSeconds(0.5);
    reward->startClosePopup(1);
    reward->startClosePopup(1);
    runSeconds(0.3);
    ending->closeGetPop(1);
    int petting = 0;
    for (Node* child : ending->getChildren())
        if (dynamic_cast<NadeNadePop*>(child)) ++petting;
    EXPECT_EQ(petting, 1);

    auto* result = dynamic_cast<NadeNadePop*>(ending->getChildByTag(EndingController::TAG_NADENADE_POP));
    ASSERT_NE(result, nullptr);
    runSeconds(0.5);
    result->startClosePopup(0);
    runSeconds(0.3);
    ending->closeNadeNadePop(0);
    runSeconds(0.7);
    auto* main = running<MainLayer>();
    ASSERT_NE(main, nullptr) << "a new main screen";
    EXPECT_EQ(main->fromType, MainLayer::FROM_ENDING);
    EXPECT_EQ(main->stage, 1);
    EXPECT_NE(main->getChildByTag(MainLayer::TAG_STORY), nullptr) << "the new run opens with its story";
    EXPECT_EQ(saved(GameDM::FILE_SUB, "ItemMedal"), std::to_string(CLEAR_MEDAL_NUM));
    EXPECT_EQ(saved(GameDM::FILE_SUB, "ClearPending"), "0");
}

TEST_F(EndingControllerTest, AKillBetweenResetAndRewardIsSettledOnTheNextStart)
{
    struct Case {
        const char* when;
        int pending; // the mark a kill leaves on disk
        int medals;
    } cases[] = {
        {"before the tap", 2, CLEAR_MEDAL_NUM},
        {"after the payment", EndingController::PENDING_OPENING, 0},
        {"nothing owed", EndingController::PENDING_NONE, 0},
    };
    for (const Case& c : cases) {
        freshStart();
        // What the ending scene saved: the record and the reset may not
        // have reached the main file yet, the sub file holds the mark.
        seen({}, STAGE_NORMAL + 2);
        dm().setClearPending(c.pending);
        dm().saveSubData();
        for (int start = 0; start < 2; ++start) {
            // A fresh start of the game over the files, from the title.
            startRoot();
            RefPtr<MainLayer> main = engine::makeRef<MainLayer>();
            ASSERT_TRUE(main && main->init(MainLayer::FROM_TITLE));
            const bool settled = c.pending != EndingController::PENDING_NONE && start == 0;
            EXPECT_EQ(main->fromType, settled ? MainLayer::FROM_ENDING : MainLayer::FROM_TITLE) << c.when;
            EXPECT_EQ(main->getChildByTag(MainLayer::TAG_STORY) != nullptr, settled)
                << c.when << ": the opening";
        }
        dm().loadDataAll();
        EXPECT_EQ(dm().getItemMedal(), c.medals) << c.when << ": paid exactly once over two starts";
        EXPECT_EQ(dm().getClearPending(), 0) << c.when;
        if (c.pending > 0) {
            EXPECT_EQ(dm().getCharaStageNow(), 1);
            EXPECT_TRUE(dm().isCharaComplete(1)) << "the ending is recorded";
            EXPECT_TRUE(dm().isDressUnlock(1, 3));
        }
    }
}

TEST_F(EndingControllerTest, AfterEveryNormalEndingTheTapLeadsIntoTheTrueEnding)
{
    seen({1, 2}, STAGE_NORMAL + 3);
    EndingController* ending = startEnding(3);
    ASSERT_NE(ending, nullptr);
    toEndPicture(*ending);
    tapScreen();
    tapScreen();
    EXPECT_EQ(ending->getChildByTag(EndingController::TAG_GET_POP), nullptr) << "no reward now";
    runSeconds(0.3);
    EndingController* trueEnding = running<EndingController>();
    ASSERT_NE(trueEnding, nullptr);
    EXPECT_EQ(trueEnding->endingNo, MAX_ENDING + 1);
    EXPECT_EQ(dm().getItemMedal(), 0);
    toEndPicture(*trueEnding);
    EXPECT_EQ(trueEnding->clearResult, EndingController::RESULT_TRUE_CLEAR);
    tapScreen();
    EXPECT_NE(trueEnding->getChildByTag(EndingController::TAG_GET_POP), nullptr);
    EXPECT_EQ(dm().getItemMedal(), CLEAR_MEDAL_NUM);
    EXPECT_EQ(dm().getCharaStageNow(), 1);
}

TEST_F(EndingControllerTest, TheMainScreenHandsAFullExtraStageToItsEnding)
{
    seen({}, STAGE_NORMAL + 2);
    root->transScenes->initMainScene();
    runSeconds(0.6);
    auto* main = running<MainLayer>();
    ASSERT_NE(main, nullptr);
    // The start takes up the full gauge by itself; a second report of it
    // while the move is under way changes nothing.
    main->callbackExpUp(3);
    runSeconds(0.6);
    EndingController* ending = running<EndingController>();
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->endingNo, 2);
    EXPECT_NE(ending->getChildByTag(EndingController::TAG_STORY), nullptr) << "the ending story plays";
    EXPECT_EQ(plays(BGM_ENDINGS[1]), 1);
}

// The after-ending popup's two buttons do different things, so they read
// differently: the upper one lets the player go, the lower one opens the store.
TEST_F(EndingControllerTest, TheLeadToClearPopupsButtonsReadApart)
{
    auto pop = engine::makeRef<LeadClearPopup>();
    ASSERT_TRUE(pop);
    auto* close = dynamic_cast<Button*>(pop->getPopup()->getChildByTag(LeadClearPopup::TAG_CLOSE));
    auto* store = dynamic_cast<Button*>(pop->getPopup()->getChildByTag(LeadClearPopup::TAG_STORE));
    ASSERT_NE(close, nullptr);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(close->getTitleText(), ParamLoader::getParamText(21));
    EXPECT_EQ(store->getTitleText(), ParamLoader::getParamText(46));
    EXPECT_NE(close->getTitleText(), store->getTitleText());
}

} // namespace
