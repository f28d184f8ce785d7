/*
 * Shows one numbered picture at the place and size its type calls for, using a single tagged
 * sprite that is made once and then given new pictures. The show method drives it: a changed
 * number swaps the picture, and on the main screen also looks up the jingle, before the burst, the
 * hide timer and the sound follow. Hiding only switches visibility, so the same number can come
 * back without reloading.
 */
#include "game/story/StoryImage.h"

#include "engine/action/ActionTint.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>
#include <cstdio>

namespace {

// Stage-table kind of the picture's jingle.
constexpr int kKindJingle = 11;

std::string pictureName(int n)
{
    char name[32];
    // Pads to two digits: 7 gives story_image07.png and 12 gives story_image12.png.
    std::snprintf(name, sizeof name, "story_image%02d.png", n);
    return name;
}

} // namespace

StoryImage::StoryImage() = default;
StoryImage::~StoryImage() = default;

bool StoryImage::init()
{
    return engine::Layer::init();
}

// Set the type before the first show, which reads it for the sprite's position and scale.
bool StoryImage::init(Type t)
{
    type = t;
    return true;
}

engine::Vec2 StoryImage::imagePosition() const
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    switch (type) {
    case TYPE_STORY: return engine::Vec2(vs.width / 2, vs.height / 2 + 267 + Y_STORY_IMAGE_ADJUST);
    case TYPE_EVOLUTION: return engine::Vec2(375, 1021);
    default: return engine::Vec2(vs.width / 2, vs.height / 2 + 58);
    }
}

float StoryImage::imageScale() const
{
    switch (type) {
    case TYPE_STORY: return 0.8f;
    case TYPE_EVOLUTION: return 0.75f;
    default: return 1.0f;
    }
}

engine::Sprite* StoryImage::getImage() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_IMAGE));
}

void StoryImage::show(int n)
{
    // imageNo starts at 0, so 0 stands for no picture yet: showing 0 on a fresh layer makes no
    // sprite and ends at the null check below.
    if (n != imageNo) {
        imageNo = n;
        setImage(n);
        // Only the main screen plays the jingle, so only it looks one up.
        if (type == TYPE_MAIN) setSE();
    }
    engine::Sprite* image = getImage();
    if (!image) return;
    image->setVisible(true);
    if (type != TYPE_MAIN) return;
    ParticleController::expLarge(this, imagePosition());
    scheduleOnce([this](float dt) { hideTimer(dt); }, TIME_MAIN_HIDE, "hideTimer");
    InitScene* root = InitScene::sharedInstance();
    if (root && root->audioEngine && !seName.empty()) root->audioEngine->seExpL(seName);
}

void StoryImage::setImage(int n)
{
    const std::string name = pictureName(n);
    if (engine::Sprite* image = getImage()) {
        // Only the picture changes here; position, scale and tag were given when the sprite was
        // made.
        MMUtil::replaceSprite(image, name);
        return;
    }
    auto image = MMUI::createSprite(name, imagePosition(), engine::Vec2(0.5f, 0.5f));
    if (!image) return;
    image->setScale(imageScale());
    addChild(image, Z_IMAGE, TAG_IMAGE);
}

void StoryImage::setSE()
{
    // The jingle is the stage table's entry for the picture number; a
    // picture beyond the table's stages has none.
    const std::string name = imageNo >= 1 && imageNo <= MAX_STAGE
                                 ? ParamLoader::getStageParam(kKindJingle, imageNo)
                                 : std::string();
    // An empty seName is what keeps show silent.
    seName = name.empty() ? std::string() : name + ".mp3";
}

void StoryImage::hide()
{
    if (engine::Sprite* image = getImage()) image->setVisible(false);
}

void StoryImage::hideTimer(float)
{
    hide();
}

void StoryImage::setImageOpacity(float o)
{
    // Clamped before the narrowing cast, because 256 would otherwise wrap to 0 in a uint8_t; 300
    // becomes 255 and -5 becomes 0.
    if (engine::Sprite* image = getImage())
        image->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(o), 0, 255)));
}

void StoryImage::startImageFadeIn(float t)
{
    if (engine::Sprite* image = getImage()) image->runAction(engine::FadeIn::create(t));
}

void StoryImage::showEffect()
{
    ParticleController::expLarge(this, imagePosition());
}
