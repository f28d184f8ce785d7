// The services' side of the root scene: how every layer of the game reaches
// them. What the root scene builds at start-up, the screens among it, is in
// game/root/InitSceneStartup.cpp.
#include "game/frame/InitScene.h"

namespace {

engine::RefPtr<InitScene>& heldRoot()
{
    static engine::RefPtr<InitScene> root;
    return root;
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
