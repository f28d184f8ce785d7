// Start-up from the launch handler to the title, the background and
// foreground handlers, and the Back key, all on the headless backend and
// the virtual clock. Atlas textures arrive when a test hands them over, so
// that loading can take exactly as long as a case wants.
#include "game/dressgacha/IAPController.h"
#include "game/frame/AsyncImageLoad.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/front/TitleLayer.h"
#include "game/root/GameApplication.h"
#include "game/root/Loading.h"

#include "engine/audio/AudioEngine.h"
#include "engine/backend/RunOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/MainQueue.h"
#include "engine/event/Event.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "host/CallLog.h"
#include "host/Services.h"

#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Director;
using Strings = std::vector<std::string>;

namespace {

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratchDir_.ok());
        auto& files = engine::FileUtils::getInstance();
        savedPaths = files.getSearchPaths();
        files.setWritablePath(dataDir);
        Strings paths;
        const fs::path built = fs::path(AMBREVALE_BINARY_DIR) / "assets";
        if (fs::is_directory(built)) paths.push_back(built.string());
        paths.push_back(std::string(AMBREVALE_SOURCE_DIR) + "/assets/tables");
        files.setSearchPaths(paths);
        resetAll();
        AsyncImageLoad::setTextureRequestForTests(
            [this](const std::string& file, std::function<void(engine::Texture*)> done) {
                requested.push_back(file);
                pending.push_back(std::move(done));
            });
    }

    void TearDown() override
    {
        AsyncImageLoad::setTextureRequestForTests({});
        resetAll();
        engine::RunOptions::setHeadless(false);
        auto& files = engine::FileUtils::getInstance();
        files.setSearchPaths(savedPaths);
        files.setWritablePath("");
    }

    void resetAll()
    {
        engine::TextureCache::getInstance().waitForAsync();
        engine::MainQueue::instance().clear();
        Director::getInstance()->resetForTests();
        InitScene::resetSharedInstanceForTests();
        IAPController::destroyInstance();
        TransScenes::clearScreensForTests();
        ParamLoader::clearCachesForTests();
        host::Services::useScripted();
        host::CallLog::instance().clear();
    }

    // Hands over every atlas asked for, and those the loader asks for next.
    void deliverAtlases()
    {
        while (!pending.empty()) {
            auto done = std::move(pending.front());
            pending.pop_front();
            auto texture = engine::Texture::createWithImage(engine::Image::placeholder(8, 8), "atlas");
            done(texture.get());
        }
    }

    void start(engine::Size frame = engine::Size(1080, 1920))
    {
        backend = std::make_unique<engine::HeadlessBackend>(frame);
        ASSERT_TRUE(backend->start(app));
    }

    static InitScene* root() { return InitScene::sharedInstance(); }
    static bool onScreen(int tag) { return root()->getChildByTag(tag) != nullptr; }
    static double now() { return engine::Clock::instance().monotonic(); }

    // Runs frames until the root scene has a child of that tag; the time it took.
    double runUntil(int tag, double limit = 20)
    {
        const double t0 = now();
        while (!onScreen(tag) && now() - t0 < limit)
            backend->runFrame();
        return now() - t0;
    }

    // Frames past the splash hand-over and the loading sequence.
    void runPastLoading()
    {
        start();
        runUntil(InitScene::TAG_LOADING);
        deliverAtlases();
        runUntil(InitScene::TAG_TITLE);
        ASSERT_TRUE(onScreen(InitScene::TAG_TITLE));
    }

    engine::ValueMap savedMap(const char* name) const
    {
        auto map = engine::plist::readMapFile(dataDir + name);
        return map ? *map : engine::ValueMap();
    }

    testsupport::ScratchDir scratchDir_{"startup"};
    const std::string dataDir = scratchDir_.pathWithSlash();
    Strings savedPaths;
    Strings requested;
    std::deque<std::function<void(engine::Texture*)>> pending;
    GameApplication app;
    std::unique_ptr<engine::HeadlessBackend> backend;
};

using Startup = StartupFixture;

TEST(GameApplicationDesign, HeightFollowsTheFrameShape)
{
    struct Case {
        float w, h, design;
    };
    const Case cases[] = {
        {1080, 2280, 1630}, // about 0.47: a long phone
        {1080, 1920, 1336}, // 0.5625
        {1000, 2000, 1336}, // exactly 0.5
        {1536, 2048, 1336}, // tablet
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameApplication::designHeightFor(engine::Size(c.w, c.h)), c.design) << c.w << "x" << c.h;
}

TEST_F(Startup, LaunchShowsTheSplashThenHandsOverToTheRootScene)
{
    start(engine::Size(1080, 2280));
    EXPECT_EQ(Director::getInstance()->getVisibleSize().height, 1630);
    EXPECT_EQ(engine::Application::getContextAttributes(), engine::ContextAttributes{});

    backend->runFrame(); // the first scene enters and asks for the root scene
    ASSERT_EQ(Director::getInstance()->getSceneStack().size(), 1u);
    backend->runFrame(); // the root scene replaces it and runs its loading
    EXPECT_EQ(Director::getInstance()->getRunningScene(), root());
    EXPECT_TRUE(root()->loaded);
    EXPECT_TRUE(root()->gameDM && root()->audioEngine && root()->transScenes && root()->random &&
                root()->purchase);
    EXPECT_TRUE(onScreen(InitScene::TAG_SPLASH));
    EXPECT_FALSE(onScreen(InitScene::TAG_LOADING));
    // A new player: the defaults are on disk, and no debug log.
    EXPECT_EQ(savedMap(GameDM::FILE_GAME)["Language"].asString(), "-1");
    EXPECT_FALSE(fs::exists(dataDir + GameDM::FILE_DEBUG));
}

TEST_F(Startup, TitleComesAfterTheMinimumOrTheLastAtlas)
{
    struct Case {
        double atlasSeconds;
        double titleAfterOverlay;
    };
    for (const Case c : {Case{1.2, 3.0}, Case{5.0, 5.0}}) {
        SCOPED_TRACE(c.atlasSeconds);
        resetAll();
        requested.clear();
        pending.clear();
        start();
        // The overlay comes 1.0 s after the root scene entered (plus the two hand-over frames).
        EXPECT_NEAR(runUntil(InitScene::TAG_LOADING), 1.0, 3.5 / 60);
        ASSERT_EQ(requested, Strings{"tex_chara_esa.pvr.ccz"}); // one at a time

        const double t0 = now();
        while (now() - t0 < c.atlasSeconds - 1e-6)
            backend->runFrame();
        deliverAtlases();
        EXPECT_EQ(requested.size(), 13u);
        EXPECT_EQ(requested.back(), "tex_chara_story-4.pvr.ccz");
        EXPECT_FALSE(onScreen(InitScene::TAG_IMAGE_LOAD)); // the loader has gone
        runUntil(InitScene::TAG_TITLE);
        EXPECT_NEAR(now() - t0, c.titleAfterOverlay, 1.5 / 60);
        EXPECT_FALSE(onScreen(InitScene::TAG_LOADING));
        EXPECT_TRUE(onScreen(InitScene::TAG_SPLASH)); // stays under the title
    }
}

TEST_F(Startup, UnreadableAtlasesAreSkippedAndTheTitleStillComes)
{
    // The engine's own loader, with no atlas anywhere to be found.
    AsyncImageLoad::setTextureRequestForTests({});
    engine::RunOptions::setHeadless(true);
    engine::FileUtils::getInstance().setSearchPaths({std::string(AMBREVALE_SOURCE_DIR) + "/assets/tables"});
    start();
    runUntil(InitScene::TAG_LOADING);
    EXPECT_NEAR(runUntil(InitScene::TAG_TITLE), 3.0, 2.0 / 60);
    EXPECT_FALSE(onScreen(InitScene::TAG_IMAGE_LOAD));
}

TEST_F(Startup, LoadingDotsCycleAndKeepTheirStateWhenStopped)
{
    start();
    runUntil(InitScene::TAG_LOADING);
    auto* loading = dynamic_cast<Loading*>(root()->getChildByTag(InitScene::TAG_LOADING));
    ASSERT_NE(loading, nullptr);
    auto lit = [&] {
        std::string s;
        for (int tag = 1; tag <= 3; ++tag)
            s += loading->getChildByTag(tag)->isVisible() ? '1' : '0';
        return s;
    };
    Strings seen{lit()};
    for (int step = 0; step < 5; ++step) {
        testsupport::runFrames(18); // 0.3 s
        seen.push_back(lit());
    }
    EXPECT_EQ(seen, (Strings{"000", "100", "110", "111", "000", "100"}));
    loading->stopAnime();
    testsupport::runFrames(60);
    EXPECT_EQ(lit(), "100");
}

TEST_F(Startup, BackgroundAndForegroundBeforeLoadingDoNothingButTheFrameLoop)
{
    int heard = 0;
    auto* d = Director::getInstance()->getEventDispatcher();
    for (const char* name : {CUSTOM_EVENT_ESA_CHECK_RESHOW, CUSTOM_EVENT_CHECK_LOGIN_BONUS})
        d->addCustomEventListener(name, [&](engine::EventCustom*) { ++heard; });
    start();
    backend->background(); // before the first frame: the root scene is made, nothing loaded
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    InitScene* early = root();
    EXPECT_FALSE(early->loaded);
    EXPECT_FALSE(fs::exists(dataDir + GameDM::FILE_MAIN));
    backend->foreground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(heard, 0);

    // The root scene made early is the one the splash hands over to.
    runUntil(InitScene::TAG_LOADING);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), early);
}

TEST_F(Startup, BackgroundSavesEveryMapAndForegroundAsksTheScreens)
{
    runPastLoading();
    Strings heard;
    auto* d = Director::getInstance()->getEventDispatcher();
    for (const char* name : {CUSTOM_EVENT_ESA_CHECK_RESHOW, CUSTOM_EVENT_CHECK_LOGIN_BONUS})
        d->addCustomEventListener(name, [&heard, name](engine::EventCustom*) { heard.push_back(name); });
    const int bgm = root()->audioEngine->bgmId; // the title music
    ASSERT_NE(bgm, engine::AudioEngine::INVALID_AUDIO_ID);

    // Changes in the settings and main maps, not only the sub map.
    root()->gameDM->setLanguage(4);
    root()->gameDM->setCharaStageNow(3);
    root()->gameDM->setItemGem(77);
    backend->background();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(savedMap(GameDM::FILE_GAME)["Language"].asString(), "4");
    EXPECT_EQ(savedMap(GameDM::FILE_MAIN)["CharaStageNow"].asString(), "3");
    EXPECT_EQ(savedMap(GameDM::FILE_SUB)["ItemGem"].asString(), "77");
    EXPECT_EQ(engine::AudioEngine::getState(bgm), engine::AudioState::PAUSED);

    backend->foreground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(heard, (Strings{CUSTOM_EVENT_ESA_CHECK_RESHOW, CUSTOM_EVENT_CHECK_LOGIN_BONUS}));
    EXPECT_EQ(engine::AudioEngine::getState(bgm), engine::AudioState::PLAYING);
}

TEST_F(Startup, BackKeyEndsTheGameOnReleaseOnTheMainScreenOnly)
{
    runPastLoading();
    auto* d = Director::getInstance()->getEventDispatcher();
    d->dispatchKey(engine::KeyCode::BACK, true);
    d->dispatchKey(engine::KeyCode::BACK, false);
    EXPECT_FALSE(Director::getInstance()->isEnded()) << "the title ignores the Back key";

    testsupport::runFrames(61); // the start text is up
    backend->touch(engine::TouchPhase::Began, engine::Vec2(500, 700));
    backend->touch(engine::TouchPhase::Ended, engine::Vec2(500, 700));
    testsupport::runFrames(40); // past the 0.5 s fade
    ASSERT_EQ(Director::getInstance()->getSceneStack().size(), 2u);

    root()->gameDM->setLanguage(3); // the settings map must be saved on the way out
    d->dispatchKey(engine::KeyCode::BACK, true);
    EXPECT_FALSE(Director::getInstance()->isEnded()) << "a press alone does nothing";
    d->dispatchKey(engine::KeyCode::BACK, false);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(savedMap(GameDM::FILE_GAME)["Language"].asString(), "3");
}

} // namespace
