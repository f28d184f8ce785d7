/*
 * Prepares the engine and opens the first scene at launch, then passes the moves to background and
 * foreground on to the root scene's services. Launch has a fixed order: the view comes before the
 * frame size is read, and the screen builders and the random seed come before the first scene
 * runs. The two later handlers reach the services through InitScene's shared instance and, apart
 * from stopping or starting the animation, do nothing until it has loaded.
 */
#include "game/root/GameApplication.h"

#include "engine/backend/GLView.h"
#include "engine/backend/RunOptions.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include "game/dressgacha/DressLayer.h"
#include "game/dressgacha/GachaLayer.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TransScenes.h"
#include "game/front/DebugLayer.h"
#include "game/front/DebugLogLayer.h"
#include "game/root/SplashLayer.h"
#include "game/story/DatabookLayer.h"
#include "game/story/EndingController.h"
#include "game/toolkit/MMRandom.h"

using engine::Director;

namespace {

// A screen's layer with its init done; empty when it could not be made.
template <class T> engine::RefPtr<engine::Node> buildLayer()
{
    return engine::makeRef<T>();
}

} // namespace

GameApplication* GameApplication::entryPoint()
{
    engine::Log::debug("main", "game core loaded");
    static GameApplication* app = new GameApplication();
    return app;
}

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

void GameApplication::initContextAttributes()
{
    engine::ContextAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    Application::setContextAttributes(attributes);
}

float GameApplication::designHeightFor(const engine::Size& frame)
{
    // Returns before the division below could divide by zero.
    if (frame.height <= 0) return DESIGN_HEIGHT;
    // A 1080 x 2400 frame has the ratio 0.45 and gets 1630; 1080 x 1920 has 0.5625 and gets 1336.
    // Exactly 1:2 counts as not tall, since the test is strict.
    return frame.width / frame.height < TALL_RATIO ? DESIGN_HEIGHT_TALL : DESIGN_HEIGHT;
}

void GameApplication::registerScreens()
{
    // Each screen that joins the game registers its builder here
    // (TransScenes::registerScreen); the main screen needs none.
    TransScenes::registerScreen(TransScenes::Screen::Gacha,
                                {[](int, int, int) { return buildLayer<GachaLayer>(); }, {}});
    TransScenes::registerScreen(TransScenes::Screen::Dress,
                                {[](int, int, int) { return buildLayer<DressLayer>(); }, {}});
    // The data book is the one builder here that passes on the three numbers it is given. Its init
    // takes them, so it is called by hand, and a failed init gives an empty reference instead of a
    // half-built layer.
    TransScenes::registerScreen(TransScenes::Screen::Databook,
                                {[](int type, int a, int b) -> engine::RefPtr<engine::Node> {
                                     engine::RefPtr<DatabookLayer> layer = engine::makeRef<DatabookLayer>();
                                     if (!layer || !layer->init(type, a, b)) return {};
                                     return layer;
                                 },
                                 {}});
    TransScenes::registerScreen(TransScenes::Screen::Ending, EndingController::screenFactory());
    // The debug screens are registered in every build; only the debug
    // button (DEBUG_BTN_MAIN) leads to them.
    TransScenes::registerScreen(TransScenes::Screen::Debug,
                                {[](int, int, int) { return buildLayer<DebugLayer>(); }, {}});
    TransScenes::registerScreen(TransScenes::Screen::DebugLog,
                                {[](int, int, int) { return buildLayer<DebugLogLayer>(); }, {}});
}

bool GameApplication::launch()
{
    Director* director = Director::getInstance();
    // A view that is already set is kept; one is created only when there is none.
    if (!engine::GLView::current()) {
        if (auto view = engine::GLView::create(VIEW_TITLE)) engine::GLView::setCurrent(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->setDesignResolutionSize(DESIGN_WIDTH, designHeightFor(director->getFrameSize()),
                                      engine::ResolutionPolicy::FIXED_HEIGHT);
    registerScreens();
    // A seed on the command line makes scripted runs draw the same numbers.
    if (auto seed = engine::RunOptions::seed()) {
        MMRandom::setSeedOverride(static_cast<uint32_t>(*seed));
        engine::ParticleSystem::setRandomSeed(static_cast<uint32_t>(*seed));
    }

    // This splash is started with true, the root scene's own with false. When the splash or the
    // scene cannot be made, launch returns false before any scene runs.
    engine::RefPtr<SplashLayer> splash = engine::makeRef<SplashLayer>();
    auto scene = engine::Scene::create();
    if (!splash || !scene || !splash->init(true)) return false;
    scene->addChild(splash);
    director->runWithScene(scene);
    return true;
}

void GameApplication::enterBackground()
{
    Director::getInstance()->stopAnimation();
    InitScene* root = InitScene::sharedInstance();
    // Before loading has finished the services may not exist yet, so there is nothing to save or
    // pause.
    if (!root || !root->loaded) return;
    // Every map: the login time and the worn dress live in the settings map.
    if (root->gameDM) root->gameDM->saveDataAll();
    if (root->audioEngine) root->audioEngine->pauseBgm();
}

void GameApplication::enterForeground()
{
    // The animation starts again even when the root scene is missing or still loading; the music
    // and the events below wait for a loaded one.
    Director::getInstance()->startAnimation();
    InitScene* root = InitScene::sharedInstance();
    if (!root || !root->loaded) return;
    if (root->audioEngine) root->audioEngine->resumeBgm();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // The three events go out in this order on every return to the foreground, so their listeners
    // must bear being told many times in one run.
    dispatcher->dispatchCustomEvent(CUSTOM_EVENT_ESA_CHECK_RESHOW);
    dispatcher->dispatchCustomEvent(CUSTOM_EVENT_CHECK_LOGIN_BONUS);
    dispatcher->dispatchCustomEvent(CUSTOM_EVENT_APP_FOREGROUND);
}
