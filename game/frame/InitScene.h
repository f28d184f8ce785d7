// The root scene: it stays at the bottom of the scene stack for the whole
// run and keeps the shared services every screen reaches through
// InitScene::sharedInstance(): the game-state store, the scene navigator,
// the sound service, the random source and the purchase logic.
//
// It also runs start-up: the splash picture, the loading sequence (services
// made, state files read), the loading dots while the atlases load, and the
// title. Two rendezvous pace it: the loading dots come when both the 1.0 s
// splash timer and the loading sequence are done, and the title comes when
// both the 3.0 s minimum and the last atlas are in. Start-up builds screens,
// so it is written in game/root/InitSceneStartup.cpp, above them; what is
// here and in InitScene.cpp names services only.
#pragma once

#include "engine/scene/Scene.h"

#include <string>

class GameDM;
class TransScenes;
class AudioEngineMN;
class MMRandom;
class InAppPurchaseForCustom;

class InitScene : public engine::Scene {
public:
    // Children of the root scene.
    static constexpr int TAG_SPLASH = 0;
    static constexpr int Z_SPLASH = 10;
    static constexpr int TAG_LOADING = 1;
    static constexpr int Z_LOADING = 20;
    static constexpr int TAG_TITLE = 2;
    static constexpr int Z_TITLE = 40;
    static constexpr int TAG_IMAGE_LOAD = 3;
    static constexpr int Z_IMAGE_LOAD = -1;

    static constexpr float TIME_SPLASH = 1.0f;
    static constexpr float TIME_LOADING_MIN = 3.0f;

    // Creates the root scene on first use; held for the rest of the process.
    static InitScene* sharedInstance();
    // Drops the held root scene so that each test starts clean.
    static void resetSharedInstanceForTests();

    // The shared services, each empty (nullptr) when the root scene lacks
    // it, as in tests that build only part of the game.
    static GameDM* store();
    static AudioEngineMN* sound();
    static TransScenes* navigator();
    static MMRandom* randomSource();

    InitScene();
    ~InitScene() override;
    bool init() override;
    std::string getDescription() const override { return "InitScene"; }
    void onEnterTransitionDidFinish() override;

    void initIAP();
    void showSplashFollow();
    void loadingData();
    void loadDB();
    void initAudio();
    void initTransScenes();
    void initRandom();
    void checkShowLoading(float dt);
    void startLoadTexture();
    void startLoadTextureAsync();
    void endLoadTextureAsync(engine::Ref* sender);

    void showLoadingLayer();
    void endShowLoadingLayer();
    void showTitle();
    void endSplashFollow();
    void loadInitialTexture(const std::string& name);
    void startInitialLoadTexture();
    void saveHoldIAPItem();
    void initAdPre();
    void initAd();
    void startProcTimer();
    void showProcTime(bool restart, const std::string& what);

    engine::RefPtr<GameDM> gameDM;
    engine::RefPtr<TransScenes> transScenes;
    engine::RefPtr<AudioEngineMN> audioEngine;
    engine::RefPtr<MMRandom> random;
    engine::RefPtr<InAppPurchaseForCustom> purchase;
    bool loaded = false;
    bool titleGate = false;
    bool loadingGate = false;
    double procTimerStart = 0;

private:
    // Second rendezvous: the 3.0 s minimum and the end of atlas loading.
    void checkShowTitle();
};
