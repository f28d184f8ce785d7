/*
 * Holds one tagged background sprite whose file name comes from the stage table; the two-argument
 * init creates it and replaceBg later swaps its picture in place.
 */
#include "game/mainscreen/BackLayer.h"

#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUtil.h"

BackLayer::BackLayer() = default;
BackLayer::~BackLayer() = default;

bool BackLayer::init()
{
    return MMBaseLayer::init();
}

bool BackLayer::init(Type type, int stage)
{
    setBackLayer(getFileName(type, stage), TAG_BG, Z_BG, false, 1.0f);
    return true;
}

void BackLayer::replaceBg(Type type, int stage)
{
    MMUtil::replaceSprite(getBg(), getFileName(type, stage));
}

std::string BackLayer::getFileName(Type type, int stage)
{
    std::string name = ParamLoader::getStageParam(type, stage);
    // An empty table entry stays empty instead of becoming the bare name ".png".
    if (!name.empty()) name += ".png";
    return name;
}

engine::Sprite* BackLayer::getBg() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_BG));
}
