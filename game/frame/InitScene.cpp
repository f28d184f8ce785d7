#include "game/frame/InitScene.h"

#include <new>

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

void InitScene::resetSharedInstanceForTests() { heldRoot().reset(); }

InitScene::InitScene() = default;
InitScene::~InitScene() = default;

bool InitScene::init() { return engine::Scene::init(); }
