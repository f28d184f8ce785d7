// The developer's debug screens: registered with the navigator but out of
// reach while the debug button is not built, the command column and what
// its commands store, the one move a double press makes, the story-table
// checker, and the log viewer.
#include "game/front/DebugLayer.h"
#include "game/front/DebugLogLayer.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/MainLayer.h"
#include "game/root/GameApplication.h"
#include "game/toolkit/MessagePop.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::runFrames;
using testsupport::runSeconds;

// Makes the debug screens known to the navigator for the length of a test and offers ways to find
// the layer that is now running.
class DebugToolsTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The navigator can build a screen only once it is registered, so this has to come before
        // a test calls openDebug.
        GameApplication::registerScreens();
    }
    void TearDown() override
    {
        // The list of screens is static and would outlive the fixture, so it is emptied here,
        // before the base class takes the rest down.
        TransScenes::clearScreensForTests();
        GameFixture::TearDown();
    }

    // The debug menu as the navigator builds it, running.
    DebugLayer* openDebug()
    {
        // The wait gives the change of scene time to finish. The layer is then searched among the
        // direct children of the running scene, and null means that the move did not happen.
        InitScene::navigator()->toDebugScene();
        runSeconds(1.0);
        engine::Scene* scene = director->getRunningScene();
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<DebugLayer*>(child)) return layer;
        return nullptr;
    }

    // Looks only at direct children of the running scene, so a layer nested deeper, or one in a
    // scene underneath, is not found.
    template <class T> T* runningLayer() const
    {
        for (engine::Node* child : director->getRunningScene()->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
};

TEST_F(DebugToolsTest, TheRequestDoesNothingWhileTheButtonIsNotBuilt)
{
    // These checks rule out another reason for nothing to happen: the screens are registered, so
    // it is the switch that keeps the request from opening them.
    ASSERT_FALSE(DEBUG_BTN_MAIN);
    ASSERT_TRUE(TransScenes::isScreenRegistered(TransScenes::Screen::Debug));
    ASSERT_TRUE(TransScenes::isScreenRegistered(TransScenes::Screen::DebugLog));
    // Prepares the saved progress before the main screen is built. The assertion further down
    // confirms that the screen really is running, without which the request would prove nothing.
    todaysBonusTaken();
    dm().setInitPlay(1, true);
    dm().setUnlockStoryNowStage(0, true);
    engine::RefPtr<MainLayer> main = engine::makeRef<MainLayer>();
    ASSERT_TRUE(main && main->init(MainLayer::FROM_OTHER));
    auto scene = engine::Scene::create();
    scene->addChild(main);
    director->pushScene(scene);
    runFrames(2);
    ASSERT_TRUE(main->running);

    director->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MENU_MAIN_DEBUG);
    // A move to another scene takes time, so the checks wait a second; made at once, they could
    // miss a move that had just begun.
    runSeconds(1.0);
    EXPECT_FALSE(main->leaving);
    EXPECT_TRUE(main->running);
    EXPECT_EQ(director->getRunningScene(), scene.get());
    EXPECT_EQ(runningLayer<DebugLayer>(), nullptr);
}

TEST_F(DebugToolsTest, CommandColumnAndItsStoredChanges)
{
    DebugLayer* layer = openDebug();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(DebugLayer::commands().size(), static_cast<size_t>(DebugLayer::ROW_COUNT));
    // A row's tag is its index in the command list. Row 0 stands 612 above the middle of the
    // screen and each further row 67 lower, so row 3 is at 612 - 201 = 411 above it.
    for (int k = 0; k < DebugLayer::ROW_COUNT; ++k) {
        engine::Node* row = layer->getChildByTag(k);
        ASSERT_NE(dynamic_cast<engine::Button*>(row), nullptr) << k;
        EXPECT_FLOAT_EQ(row->getPositionY(), visible().height / 2 + 612 - 67 * k) << k;
    }
    EXPECT_EQ(DebugLayer::commands()[2].label, "エサ小1個の経験値を100にする");

    // The login streak steps and wraps from 7 to 1, saved, and says so.
    dm().setLoginDays(7);
    layer->runCommand(10);
    EXPECT_EQ(dm().getLoginDays(), 1);
    // Reads the file back, since the getter alone would not show that the value was saved. Numbers
    // are stored there as strings.
    EXPECT_EQ(dm().load(GameDM::FILE_GAME)["LoginDays"].asString(), "1");
    EXPECT_FALSE(layer->isLeaving()) << "it stays on the debug menu";
    runSeconds(1.0);
    // The notice is found by its type among the layer's children. The flag starts false, so the
    // absence of a notice fails the check.
    bool told = false;
    for (engine::Node* child : layer->getChildren())
        if (auto* pop = dynamic_cast<MessagePop*>(child)) told = pop->getPopup() != nullptr;
    EXPECT_TRUE(told);

    // Food is capped; two leaving presses in a row run only the first.
    dm().setFoodNormal(250);
    // The gem count is set to a known value before the two commands, so that it can show
    // afterwards whether the second one had an effect.
    dm().setItemGem(1);
    // Both commands run without a frame between them, as a double press would: the first begins to
    // leave the menu, and the second has to be ignored from then on.
    layer->runCommand(4);
    layer->runCommand(7);
    // The move saves everything before it builds the main screen (whose
    // food floor then takes what it can hold).
    EXPECT_EQ(dm().load(GameDM::FILE_SUB)["FoodNormal"].asString(), std::to_string(INIT_FOOD_NORMAL_INSTANS));
    EXPECT_EQ(dm().getItemGem(), 1) << "the second press did nothing";
    runSeconds(1.0);
    EXPECT_NE(runningLayer<MainLayer>(), nullptr) << "back on a new main screen";
}

TEST_F(DebugToolsTest, CheckerFindsTheShippedTablesCleanAndAnEmptySpeakerTable)
{
    // Each checker returns its findings as text. Joining the four makes one comparison cover them,
    // and a failure prints whatever was found.
    EXPECT_EQ(DebugLayer::checkStory() + DebugLayer::checkOP() + DebugLayer::checkEND() +
                  DebugLayer::checkFork(),
              "");

    const std::string tables = dataDir + "tables";
    std::filesystem::create_directories(tables);
    // The unnamed stream is closed at the end of this statement, so the file is on disk before the
    // checker opens it.
    std::ofstream(tables + "/db_story_chara") << "";
    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    // The folder goes to the front of the search order and holds just this one table, so the other
    // tables are still found in their shipped places.
    paths.insert(paths.begin(), tables);
    files.setSearchPaths(paths);
    // The checkers above have already read the tables, and without this the cached speaker table
    // could be used in place of the new file.
    ParamLoader::clearCachesForTests();
    const std::string report = DebugLayer::checkStory();
    // The first finding says that the speaker settings have zero lines, the next that settings and
    // texts differ in their number of lines. The second search stops after "[0]<>[" so that it
    // does not depend on how many lines the shipped text has.
    EXPECT_NE(report.find("[Story] [stage=1] [event=1] キャラ設定：セリフ数がゼロ\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("[Story] [stage=1] [event=1] キャラ設定とテキストでセリフ数が違う [0]<>["),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("テキスト：セリフ数がゼロ"), std::string::npos) << "the texts are still there";
}

TEST_F(DebugToolsTest, LogViewerListsTheLinesAndGoesBack)
{
    DebugLayer* menu = openDebug();
    ASSERT_NE(menu, nullptr);
    menu->runCommand(14);
    // A second press in the same frame must not upset the move to the viewer or the way back.
    menu->runCommand(14);
    runSeconds(1.0);
    DebugLogLayer* log = runningLayer<DebugLogLayer>();
    ASSERT_NE(log, nullptr);
    auto* scroll = dynamic_cast<engine::ScrollView*>(log->getChildByTag(DebugLogLayer::TAG_SCROLL));
    ASSERT_NE(scroll, nullptr);
    // A line takes 23 units and one more line's height is added, so 10 lines need 253. The
    // container is not made smaller than the visible part of the scroll view, which matters for a
    // short log.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height,
                    std::max(23.0f * static_cast<float>(dm().getDebugLog().size()) + 23.0f,
                             scroll->getContentSize().height));
    engine::Node* close = log->getChildByTag(DebugLogLayer::TAG_CLOSE);
    ASSERT_NE(close, nullptr);
    // The button is a child of the layer and not of a popup picture, so its position serves as the
    // touch point without an offset.
    tap(close->getPosition());
    runSeconds(1.0);
    EXPECT_NE(runningLayer<DebugLayer>(), nullptr);
}

} // namespace
