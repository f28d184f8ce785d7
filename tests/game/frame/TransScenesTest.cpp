// The scene navigator: which moves push, replace or pop, how long their
// fades last, which ones save the game and empty the texture cache first,
// what the new screen is told, and the moves that must do nothing. The
// screens other than the main screen are stand-ins registered per test.
#include "game/frame/TransScenes.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/mainscreen/MainLayer.h"

#include "engine/event/EventCustom.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/ImageIO.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"

#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using engine::Director;
using Screen = TransScenes::Screen;

namespace {

// A stand-in screen that remembers what it was built with.
class StandIn : public engine::Layer {
public:
    // Gives the move table one name to compare for both kinds of screen: "StandIn" for a
    // registered builder's layer, "MainLayer" for the real main screen.
    std::string getDescription() const override { return "StandIn"; }
    Screen screen = Screen::Dress;
    // The three request values in the order the builder got them. The move table checks the front
    // one, so toDatabookScene(1, 4, 2) must leave 1 there.
    std::vector<int> args;
};

class TransScenesFixture : public ::testing::Test {
protected:
    // The director, the shared root scene and the screen registry outlive a test, so they are
    // reset before a new root is built on the empty directory.
    void SetUp() override
    {
        // Made here, not with the fixture: the case tables run SetUp again
        // for every case, each on an empty directory.
        scratchDir_ = testsupport::ScratchDir("scenes");
        ASSERT_TRUE(scratchDir_.ok());
        dataDir = scratchDir_.pathWithSlash();
        // Saves go to this directory, which is where savedGems() looks for them.
        engine::FileUtils::getInstance().setWritablePath(dataDir);
        // A loose picture that a screen would load, to see the cache emptied.
        savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        // The scratch directory becomes the whole search list, so "loose.png" resolves to the
        // small picture written next.
        engine::FileUtils::getInstance().setSearchPaths({dataDir});
        engine::ImageIO::savePNG(engine::Image::placeholder(4, 4), dataDir + "loose.png");
        director = Director::getInstance();
        director->resetForTests();
        InitScene::resetSharedInstanceForTests();
        TransScenes::clearScreensForTests();

        InitScene* root = InitScene::sharedInstance();
        root->loaded = true; // services made here, not by the loading sequence
        root->gameDM = engine::makeRef<GameDM>();
        root->transScenes = engine::makeRef<TransScenes>();
        // Borrowed from the root scene, which owns the navigator. A new SetUp makes another one,
        // so a case must use nav afresh and not a copy from before.
        nav = root->transScenes.get();
        director->runWithScene(root);
        testsupport::runFrames(1);
    }

    // Also called by the case tables in the middle of a test, so it has to leave things ready for
    // another SetUp as well as for the next test.
    void TearDown() override
    {
        TransScenes::clearScreensForTests();
        director->resetForTests();
        InitScene::resetSharedInstanceForTests();
        engine::FileUtils::getInstance().setWritablePath("");
        // Restored before the next SetUp saves the list again; otherwise repeated SetUp calls
        // would save a scratch path as the original.
        engine::FileUtils::getInstance().setSearchPaths(savedPaths);
        // The cache is shared by the process, so a picture left by one case would be counted in
        // the next one.
        engine::TextureCache::getInstance().removeAllTextures();
    }

    // Gives six screens the same builder. The main screen is not among them: enterMain() gets a
    // real MainLayer without a registration.
    void registerAll()
    {
        for (Screen s : {Screen::Ending, Screen::Databook, Screen::Dress, Screen::Gacha, Screen::Debug,
                         Screen::DebugLog}) {
            TransScenes::ScreenFactory f;
            // The screen is captured by value because the builder runs long after the loop
            // variable is gone.
            f.build = [s](int a, int b, int c) {
                auto layer = engine::makeRef<StandIn>();
                layer->screen = s;
                layer->args = {a, b, c};
                return engine::RefPtr<engine::Node>(layer);
            };
            // This hook writes into the fixture, so the registration must not outlive it; TearDown
            // clears the registry.
            f.afterMove = [this, s](engine::Node*, int a, int, int) {
                // Packs screen and first value into one number: the ending screen with value 2
                // gives int(Screen::Ending) * 100 + 2. Values below 100 keep the two parts apart.
                started.push_back(int(s) * 100 + a);
                fadeRunningAtStart = director->isInTransition();
            };
            TransScenes::registerScreen(s, f);
        }
    }

    // Puts a main screen over the root scene, as the title tap does.
    void enterMain()
    {
        nav->initMainScene();
        // Longer than the 0.5 second fade, so the main screen itself is running when the stack is
        // counted.
        testsupport::runSeconds(0.6);
        ASSERT_EQ(director->getSceneStack().size(), 2u);
    }

    // First child of a scene counted down from the top of the stack: 0 is the top scene, 1 the one
    // beneath it. Null when there is no such scene or it is empty.
    engine::Node* content(size_t fromTop = 0) const
    {
        const auto& stack = director->getSceneStack();
        // Must come before the index is computed: the sizes are unsigned, and 2 - 1 - 2 would wrap
        // round to a huge index.
        if (stack.size() <= fromTop) return nullptr;
        const auto& kids = stack[stack.size() - 1 - fromTop]->getChildren();
        return kids.empty() ? nullptr : kids.front().get();
    }

    // Reads the file and not GameDM, so a change that is still in memory does not show. A missing
    // file or key gives -1.
    int savedGems() const
    {
        auto map = engine::plist::readMapFile(dataDir + GameDM::FILE_SUB);
        return map && map->count("ItemGem") ? map->at("ItemGem").asInt() : -1;
    }

    testsupport::ScratchDir scratchDir_;
    std::string dataDir;
    std::vector<std::string> savedPaths;
    Director* director = nullptr;
    TransScenes* nav = nullptr;
    std::vector<int> started;
    // Starts false, so a hook that does not run fails the check too.
    bool fadeRunningAtStart = false;
};

using Navigation = TransScenesFixture;

TEST_F(Navigation, TitleTapPushesOneMainScreenOverTheRootScene)
{
    nav->initMainScene();
    nav->initMainScene(); // the second tap of a double tap, same frame
    testsupport::runFrames(1);
    // While a fade plays, the running scene is the transition and not the screen it leads to, so
    // the cast both proves the fade and gives its length.
    auto* fade = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    nav->initMainScene(); // during the fade
    testsupport::runSeconds(0.6);

    const auto& stack = director->getSceneStack();
    // Three requests were made, yet the stack holds the root scene and one main screen.
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].get(), InitScene::sharedInstance());
    auto* main = dynamic_cast<MainLayer*>(content());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->fromType, MainLayer::FROM_TITLE);
    EXPECT_EQ(stack[1]->getChildrenCount(), 1u);
}

TEST_F(Navigation, EachMoveBuildsItsScreenWithItsFadeAndItsSave)
{
    registerAll();
    enum Move { Push, Replace };
    struct Case {
        const char* name;
        std::function<void(TransScenes*)> move;
        Move kind;
        float fade;
        bool saves;
        std::string screenClass;
        int fromTypeOrArg; // the main screen's FromType, or the first request value
    };
    // The rows that save are also the ones expected to empty the texture cache. Only the databook
    // row pushes, so it ends with three scenes where the others end with two.
    const Case cases[] = {
        {"fromOther", [](TransScenes* n) { n->toMainSceneFromOther(); }, Replace, 0.5f, true, "MainLayer", 1},
        {"fromEnding", [](TransScenes* n) { n->toMainSceneFromEnding(); }, Replace, 0.5f, true, "MainLayer",
         2},
        {"ending", [](TransScenes* n) { n->toEndingScene(3); }, Replace, 0.1f, true, "StandIn", 3},
        {"databook", [](TransScenes* n) { n->toDatabookScene(1, 4, 2); }, Push, 0.5f, true, "StandIn", 1},
        {"dress", [](TransScenes* n) { n->toDressScene(); }, Replace, 0.5f, false, "StandIn", 0},
        {"gacha", [](TransScenes* n) { n->toGachaScene(); }, Replace, 0.5f, false, "StandIn", 0},
        {"debug", [](TransScenes* n) { n->toDebugScene(); }, Replace, 0.5f, false, "StandIn", 0},
        {"debugLog", [](TransScenes* n) { n->toDebugLogScene(); }, Replace, 0.5f, false, "StandIn", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first undoes the previous one.
        // The last case is undone by the framework's own TearDown.
        TearDown();
        SetUp();
        // Has to follow SetUp, which clears the registry.
        registerAll();
        enterMain();
        GameDM* dm = InitScene::sharedInstance()->gameDM.get();
        const int gemsOnDisk = savedGems();
        // Puts memory five gems ahead of the disk. A move that saves brings the file up to the new
        // number; one that does not leaves the old number there.
        dm->setItemGem(gemsOnDisk + 5);
        // Guarantees at least one cached texture, so a size of 0 after the move means the cache
        // was emptied.
        ASSERT_TRUE(engine::TextureCache::getInstance().addImage("loose.png"));
        const size_t cachedBefore = engine::TextureCache::getInstance().size();
        // Used later for comparing addresses and not dereferenced, because a replaced scene may be
        // gone by then. A push keeps it on the stack.
        engine::Node* oldMain = content();

        c.move(nav);
        // Checked before a frame has run, so saving and emptying the cache must happen inside the
        // call itself, ahead of the fade.
        EXPECT_EQ(savedGems(), c.saves ? gemsOnDisk + 5 : gemsOnDisk);
        EXPECT_EQ(engine::TextureCache::getInstance().size(), c.saves ? 0u : cachedBefore);

        testsupport::runFrames(1);
        auto* fade = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), c.fade);
        // Follows the row's own fade: 0.2 seconds for the ending, 0.6 for the rest.
        testsupport::runSeconds(c.fade + 0.1);

        ASSERT_EQ(director->getSceneStack().size(), c.kind == Push ? 3u : 2u);
        engine::Node* top = content();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->getDescription(), c.screenClass);
        if (c.kind == Push) {
            EXPECT_EQ(content(1), oldMain);
        }
        if (auto* main = dynamic_cast<MainLayer*>(top)) {
            EXPECT_EQ(main->fromType, c.fromTypeOrArg);
        }
        if (auto* standIn = dynamic_cast<StandIn*>(top)) {
            EXPECT_EQ(standIn->args.front(), c.fromTypeOrArg);
        }
    }
}

TEST_F(Navigation, EndingStoryStartsWhileTheFadePlays)
{
    registerAll();
    enterMain();
    nav->toEndingScene(2);
    // No frame has run since the request, so the hook must have been called from within
    // toEndingScene(), and exactly once.
    EXPECT_EQ(started, std::vector<int>{int(Screen::Ending) * 100 + 2});
    EXPECT_TRUE(fadeRunningAtStart);
}

TEST_F(Navigation, ReplayReturnPopsWithAFadeAndRestartsTheMusicOnce)
{
    registerAll();
    enterMain();
    engine::Node* main = content();
    int bgmPlays = 0;
    director->getEventDispatcher()->addCustomEventListener(CUSTOM_EVENT_MAIN_BGM_PLAY,
                                                           [&](engine::EventCustom*) { ++bgmPlays; });
    nav->toDatabookScene(0, 1, 0);
    testsupport::runSeconds(0.6);
    ASSERT_EQ(director->getSceneStack().size(), 3u);

    nav->toMainSceneFromMemory();
    // The music event is counted right after the call: it is sent when the pop is requested, not
    // when the fade ends.
    EXPECT_EQ(bgmPlays, 1);
    testsupport::runFrames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    nav->toMainSceneFromMemory(); // during the fade: ignored
    testsupport::runSeconds(0.6);
    EXPECT_EQ(bgmPlays, 1);
    ASSERT_EQ(director->getSceneStack().size(), 2u);
    // The same object as before the replay. The pop uncovers the old main screen and does not
    // build a new one.
    EXPECT_EQ(content(), main);
}

TEST_F(Navigation, MovesThatHaveNothingToDoLeaveTheStackAlone)
{
    struct Case {
        const char* name;
        std::function<void(TransScenes*)> move;
    };
    // SetUp leaves the registry empty and registerAll() is not called here, which is what makes
    // the first three requests impossible to fulfil.
    const Case cases[] = {
        // Screens without a builder in this build.
        {"dress", [](TransScenes* n) { n->toDressScene(); }},
        {"ending", [](TransScenes* n) { n->toEndingScene(1); }},
        {"databook", [](TransScenes* n) { n->toDatabookScene(0, 1, 0); }},
        // A type that is neither push, replace nor pop.
        {"type3", [](TransScenes* n) { n->transMainScene(static_cast<TransScenes::TransType>(3), 0.5f, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        enterMain();
        engine::Node* main = content();
        const int gems = savedGems();
        // One gem ahead of the file, so a save made before the move is found to be impossible
        // would show.
        InitScene::sharedInstance()->gameDM->setItemGem(gems + 1);
        c.move(nav);
        testsupport::runSeconds(0.6);
        EXPECT_EQ(director->getSceneStack().size(), 2u);
        EXPECT_EQ(content(), main);
        EXPECT_EQ(savedGems(), gems) << "nothing is saved for a move that does not happen";
    }

    // A pop with the root scene alone on the stack.
    TearDown();
    // No enterMain() this time, so a pop would have nothing to return to.
    SetUp();
    int bgmPlays = 0;
    director->getEventDispatcher()->addCustomEventListener(CUSTOM_EVENT_MAIN_BGM_PLAY,
                                                           [&](engine::EventCustom*) { ++bgmPlays; });
    nav->toMainSceneFromMemory();
    testsupport::runSeconds(0.6);
    EXPECT_EQ(director->getRunningScene(), InitScene::sharedInstance());
    // The music event belongs to a pop that takes place; a refused one must stay silent.
    EXPECT_EQ(bgmPlays, 0);
}

TEST_F(Navigation, RootSceneIsReachedWithoutAFadeAtStartUp)
{
    // The root scene of the fixture is running; a first scene goes on top
    // as at launch, and the hand-over replaces it at the next frame.
    auto first = engine::Scene::create();
    director->replaceScene(first);
    testsupport::runFrames(1);
    TransScenes::toInitScene();
    testsupport::runFrames(1);
    EXPECT_EQ(director->getRunningScene(), InitScene::sharedInstance());
    // One scene, so the root took the place of the first scene and was not pushed over it. The
    // running scene being the root after one frame also rules out a fade.
    EXPECT_EQ(director->getSceneStack().size(), 1u);
}

} // namespace
