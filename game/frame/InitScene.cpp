/*
 * Builds the root scene in two stages and carries start-up through to the title. init makes the
 * purchase service, the splash and its timer; the other services come in loadingData, once the
 * enter transition has finished. Two boolean gates then pass control on: the first caller of a
 * gate only sets its flag and the second goes through, so each step waits for the slower of two
 * events, whichever that is. A service that could not be made stays a null pointer.
 */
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
#include "game/frame/Loading.h"
#include "game/frame/SplashLayer.h"
#include "game/frame/TransScenes.h"
#include "game/front/TitleLayer.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMTexp.h"

#include <new>

namespace {

engine::RefPtr<InitScene>& heldRoot()
{
    static engine::RefPtr<InitScene> root;
    return root;
}

// Two-step creation of a service: allocation without throwing, then init.
template <class T> engine::RefPtr<T> makeService()
{
    engine::RefPtr<T> p(new (std::nothrow) T());
    // A failed allocation and a false init both give an empty pointer, so callers test for null.
    if (!p || !p->init()) return {};
    return p;
}

} // namespace

InitScene* InitScene::sharedInstance()
{
    auto& root = heldRoot();
    if (!root) root = engine::makeRef<InitScene>();
    return root.get();
}

void InitScene::resetSharedInstanceForTests()
{
    // Pointers taken from sharedInstance() earlier may dangle after this; the next call makes a
    // new root.
    heldRoot().reset();
}

// Asking may create the root, but this service is made in loadingData, so a caller that comes
// earlier gets nullptr.
GameDM* InitScene::store()
{
    return sharedInstance()->gameDM.get();
}

AudioEngineMN* InitScene::sound()
{
    return sharedInstance()->audioEngine.get();
}

TransScenes* InitScene::navigator()
{
    return sharedInstance()->transScenes.get();
}

MMRandom* InitScene::randomSource()
{
    return sharedInstance()->random.get();
}

InitScene::InitScene() = default;

InitScene::~InitScene()
{
    // Explicit order: the store goes first and the purchase logic last. Left to the members,
    // destruction would run in reverse order of declaration, with purchase first and the store
    // last.
    gameDM.reset();
    audioEngine.reset();
    transScenes.reset();
    random.reset();
    purchase.reset();
}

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
    purchase = makeService<InAppPurchaseForCustom>();
}

void InitScene::showSplashFollow()
{
    engine::RefPtr<SplashLayer> splash(new (std::nothrow) SplashLayer());
    if (splash && splash->init() && splash->init(false)) addChild(splash, Z_SPLASH, TAG_SPLASH);
    // Counts from the moment the root scene has entered.
    scheduleOnce([this](float dt) { checkShowLoading(dt); }, TIME_SPLASH, "checkShowLoading");
}

void InitScene::onEnterTransitionDidFinish()
{
    engine::Scene::onEnterTransitionDidFinish();
    // The scene can enter again when a screen above it is left; without the flag the services
    // would be made anew and their state replaced.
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
    // Needs the purchase service, which init has already made, and comes after the store has been
    // loaded.
    saveHoldIAPItem();
    loaded = true;
    // One of the two arrivals at the loading gate; the splash timer is the other. If this sequence
    // ends 0.4 s in, the dots still wait for the timer at 1.0 s.
    checkShowLoading(0);
}

void InitScene::loadDB()
{
    gameDM = makeService<GameDM>();
}

void InitScene::initAudio()
{
    audioEngine = makeService<AudioEngineMN>();
    if (audioEngine) audioEngine->loadVolume();
}

void InitScene::initTransScenes()
{
    transScenes = makeService<TransScenes>();
}

void InitScene::initRandom()
{
    random = makeService<MMRandom>();
}

void InitScene::checkShowLoading(float)
{
    if (!loadingGate) {
        loadingGate = true;
        return;
    }
    if (getChildByTag(TAG_LOADING) || getChildByTag(TAG_TITLE)) return; // shown once
    showLoadingLayer();
    startLoadTexture();
}

void InitScene::startLoadTexture()
{
    // Arms the gate before either arrival can happen, because a loader that cannot be made calls
    // checkShowTitle at once, inside the next call.
    titleGate = false;
    startLoadTextureAsync();
    runAction(engine::Sequence::create(engine::DelayTime::create(TIME_LOADING_MIN),
                                       engine::CallFunc::create([this] { checkShowTitle(); })));
}

void InitScene::startLoadTextureAsync()
{
    engine::RefPtr<AsyncImageLoad> loader(new (std::nothrow) AsyncImageLoad());
    if (!loader || !loader->init()) {
        // No loader: the minimum time alone decides.
        checkShowTitle();
        return;
    }
    // Set before startLoad, so that even a load that ends at once is reported. The child link
    // keeps the loader alive after the local pointer goes.
    loader->endCallback = [this](engine::Ref* sender) { endLoadTextureAsync(sender); };
    addChild(loader, Z_IMAGE_LOAD, TAG_IMAGE_LOAD);
    loader->startLoad();
}

void InitScene::endLoadTextureAsync(engine::Ref*)
{
    removeChildByTag(TAG_IMAGE_LOAD, true);
    checkShowTitle();
}

void InitScene::checkShowTitle()
{
    // With atlases in after 1.2 s the title comes at 3.0 s; with atlases in after 4.5 s it comes
    // at 4.5 s.
    if (!titleGate) {
        titleGate = true;
        return;
    }
    endShowLoadingLayer();
    showTitle();
}

void InitScene::showLoadingLayer()
{
    engine::RefPtr<Loading> loading(new (std::nothrow) Loading());
    if (loading && loading->init()) addChild(loading, Z_LOADING, TAG_LOADING);
}

void InitScene::endShowLoadingLayer()
{
    // The cast gives null when the overlay was never added, and the title then follows without it.
    if (auto* loading = dynamic_cast<Loading*>(getChildByTag(TAG_LOADING))) {
        loading->stopAnime();
        loading->remove();
    }
}

void InitScene::showTitle()
{
    if (getChildByTag(TAG_TITLE)) return;
    engine::RefPtr<TitleLayer> title(new (std::nothrow) TitleLayer());
    if (!title || !title->init()) return;
    addChild(title, Z_TITLE, TAG_TITLE);
    engine::FrameStats::mark(title->getDescription());
}

// The loading sequence does not call this: the loading overlay at Z 20 simply covers the splash at
// Z 10.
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
