// The root scene: it stays at the bottom of the scene stack for the whole
// run and keeps the shared services every screen reaches through
// InitScene::sharedInstance(): the game-state store, the scene navigator,
// the sound service, the random source and the purchase logic.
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
    // Creates the root scene on first use; held for the rest of the process.
    static InitScene* sharedInstance();
    // Drops the held root scene so that each test starts clean.
    static void resetSharedInstanceForTests();

    InitScene();
    ~InitScene() override;
    bool init() override;
    std::string getDescription() const override { return "InitScene"; }

    engine::RefPtr<GameDM> gameDM;
    engine::RefPtr<TransScenes> transScenes;
    engine::RefPtr<AudioEngineMN> audioEngine;
    engine::RefPtr<MMRandom> random;
    engine::RefPtr<InAppPurchaseForCustom> purchase;
    bool loaded = false;
    bool titleGate = false;
    bool loadingGate = false;
    double procTimerStart = 0;
};
