#include "game/mainscreen/MainLayer.h"

#include "engine/scene/Director.h"

#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

MainLayer::MainLayer() = default;
MainLayer::~MainLayer() = default;

bool MainLayer::init()
{
    return MMBaseLayer::init();
}

bool MainLayer::init(int from)
{
    fromType = from;
    InitScene* root = InitScene::sharedInstance();
    if (root) root->loaded = true;
    if (root && root->gameDM) stage = root->gameDM->getCharaStageNow();

    const std::string back = ParamLoader::getStageParam(0, stage);
    if (!back.empty()) setBackLayer(back + ".png", TAG_BACK, Z_BACK, false, 1.0f);

    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    if (auto label = MMUI::createLabel("main screen", engine::Vec2(vs.width / 2, vs.height / 2), 48,
                                       ParamLoader::getFontName(), engine::Color3B::white()))
        addChild(label, Z_PLACEHOLDER_LABEL, TAG_PLACEHOLDER_LABEL);

    setAndroidkeyControll();
    return true;
}
