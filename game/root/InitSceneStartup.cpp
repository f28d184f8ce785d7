// The root scene's start-up: the services it makes, the splash, the loading
// dots, the atlases and the title. The root scene is declared with the
// services in game/frame, since every layer reaches them through it; what
// it builds lives here, above the screens.
#include "game/frame/InitScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/backend/FrameStats.h"
#include "engine/base/Clock.h"
#include "engine/render/SpriteFrameCache.h"

#include "game/dressgacha/InAppPurchaseForCustom.h"
#include "game/frame/AdController.h"
#include "game/frame/AsyncImageLoad.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameDM.h"
#include "game/frame/TransScenes.h"
#include "game/front/TitleLayer.h"
#include "game/root/Loading.h"
#include "game/root/SplashLayer.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMTexp.h"

// The services are released in this order, not in that of their declarations. gameDM is empty by
// the time the others go, so their destructors cannot reach the store through the root.
InitScene::~InitScene()
{
    gameDM.reset();
    audioEngine.reset();
    transScenes.reset();
    random.reset();
    purchase.reset();
}

// Only the purchase object and the splash are made here. The other services wait until the scene
// has entered, in loadingData.
bool InitScene::init()
{
    if (!engine::Scene::init()) return false;
    initIAP();
    // The engine draws in 2D without a depth buffer: there is no projection to switch.
    showSplashFollow();
    return true;
}

void InitScene::initIAP()
{
    purchase = engine::makeRef<InAppPurchaseForCustom>();
}

void InitScene::showSplashFollow()
{
    engine::RefPtr<SplashLayer> splash = engine::makeRef<SplashLayer>();
    if (splash && splash->init(false)) addChild(splash, Z_SPLASH, TAG_SPLASH);
    // Counts from the moment the root scene has entered.
    scheduleOnce([this](float dt) { checkShowLoading(dt); }, TIME_SPLASH, "checkShowLoading");
}

void InitScene::onEnterTransitionDidFinish()
{
    engine::Scene::onEnterTransitionDidFinish();
    // The scene can finish entering more than once; without this flag each time would replace the
    // services that others already use.
    if (!loaded) loadingData();
}

void InitScene::loadingData()
{
    initAdPre();
    loadDB();
    initAudio();
    MMTexp::unk();
    initTransScenes();
    initRandom();
    initAd();
    // Comes after loadDB, so the store is in place when the purchase object is asked to save what
    // it holds.
    saveHoldIAPItem();
    // Set only when all the services have been made, because GameApplication's background and
    // foreground handlers take this flag as leave to use them.
    loaded = true;
    checkShowLoading(0);
}

void InitScene::loadDB()
{
    gameDM = engine::makeRef<GameDM>();
}

void InitScene::initAudio()
{
    audioEngine = engine::makeRef<AudioEngineMN>();
    if (audioEngine) audioEngine->loadVolume();
}

void InitScene::initTransScenes()
{
    transScenes = engine::makeRef<TransScenes>();
}

void InitScene::initRandom()
{
    random = engine::makeRef<MMRandom>();
}

// Two calls must arrive before the loading overlay appears: the splash timer's and the one that
// ends loadingData. The first only raises loadingGate, the second goes on, so the order does not
// matter and the slower one decides.
void InitScene::checkShowLoading(float)
{
    if (!loadingGate) {
        loadingGate = true;
        return;
    }
    // The gate stays raised after the second call, so a further call would pass it; the two tags
    // stop it from starting the load again.
    if (getChildByTag(TAG_LOADING) || getChildByTag(TAG_TITLE)) return; // shown once
    showLoadingLayer();
    startLoadTexture();
}

void InitScene::startLoadTexture()
{
    // Lowered before the loader starts, since startLoadTextureAsync may itself reach
    // checkShowTitle before it returns; lowering it later would lose that arrival and the title
    // would never come.
    titleGate = false;
    startLoadTextureAsync();
    runAction(engine::Sequence::create(engine::DelayTime::create(TIME_LOADING_MIN),
                                       engine::CallFunc::create([this] { checkShowTitle(); })));
}

void InitScene::startLoadTextureAsync()
{
    engine::RefPtr<AsyncImageLoad> loader = engine::makeRef<AsyncImageLoad>();
    if (!loader) {
        // No loader: the minimum time alone decides.
        checkShowTitle();
        return;
    }
    // The callback and the parent are set before startLoad, so even a load that ends within that
    // call is reported and finds the loader under its tag.
    loader->endCallback = [this](engine::Ref* sender) { endLoadTextureAsync(sender); };
    addChild(loader, Z_IMAGE_LOAD, TAG_IMAGE_LOAD);
    loader->startLoad();
}

void InitScene::endLoadTextureAsync(engine::Ref*)
{
    removeChildByTag(TAG_IMAGE_LOAD, true);
    checkShowTitle();
}

// The second of two calls shows the title: one comes from the end of the texture load, the other
// after TIME_LOADING_MIN. A quick load therefore waits for the minimum time, and a slow one holds
// the title back until it ends.
void InitScene::checkShowTitle()
{
    if (!titleGate) {
        titleGate = true;
        return;
    }
    endShowLoadingLayer();
    showTitle();
}

void InitScene::showLoadingLayer()
{
    if (engine::RefPtr<Loading> loading = engine::makeRef<Loading>())
        addChild(loading, Z_LOADING, TAG_LOADING);
}

void InitScene::endShowLoadingLayer()
{
    // The overlay may be missing when it could not be made; the title is then shown all the same.
    if (auto* loading = dynamic_cast<Loading*>(getChildByTag(TAG_LOADING))) {
        loading->stopAnime();
        loading->remove();
    }
}

void InitScene::showTitle()
{
    if (getChildByTag(TAG_TITLE)) return;
    engine::RefPtr<TitleLayer> title = engine::makeRef<TitleLayer>();
    if (!title) return;
    addChild(title, Z_TITLE, TAG_TITLE);
    engine::FrameStats::mark(title->getDescription());
}

void InitScene::endSplashFollow()
{
    removeChildByTag(TAG_SPLASH, true);
}

void InitScene::loadInitialTexture(const std::string& name)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(name);
}

void InitScene::startInitialLoadTexture() {}

void InitScene::saveHoldIAPItem()
{
    if (purchase) purchase->saveHoldItem();
}

void InitScene::initAdPre()
{
    AdController::initAdPre();
}

void InitScene::initAd()
{
    AdController::initAd();
}

void InitScene::startProcTimer()
{
    procTimerStart = engine::Clock::instance().monotonic();
}

void InitScene::showProcTime(bool restart, const std::string&)
{
    if (restart) startProcTimer();
}
