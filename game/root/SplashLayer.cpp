/*
 * Shows one picture at full screen height and, in the first-scene form, goes on to the root scene
 * once the entering transition has finished. The picture is added by init(true) or on entering the
 * scene, whichever comes first, and its tag keeps a second one from being added.
 */
#include "game/root/SplashLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include "game/frame/InitScene.h"
#include "game/frame/TransScenes.h"

SplashLayer::SplashLayer() = default;
SplashLayer::~SplashLayer() = default;

bool SplashLayer::init()
{
    return engine::Layer::init();
}

bool SplashLayer::init(bool first)
{
    firstScene = first;
    // The overlay's picture is made when the root scene enters, so that a
    // caller that only wants the root scene's services loads no picture.
    if (firstScene) initSplash();
    return true;
}

void SplashLayer::onEnter()
{
    engine::Layer::onEnter();
    if (!getChildByTag(TAG_SPLASH)) initSplash();
}

void SplashLayer::initSplash()
{
    if (getChildByTag(TAG_SPLASH)) return;
    auto sprite = engine::Sprite::create(IMG_SPLASH);
    if (!sprite) return;
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    const float h = sprite->getContentSize().height;
    // Only the height is fitted: a picture 1000 high on a visible height of 1500 is scaled by 1.5.
    // With its anchor at bottom centre, surplus width runs off both sides equally.
    if (h > 0) sprite->setScale(vs.height / h);
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0));
    sprite->setPosition(engine::Vec2(vs.width / 2, 0));
    addChild(sprite, Z_SPLASH, TAG_SPLASH);
}

void SplashLayer::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    if (!firstScene) return;
    InitScene::sharedInstance();
    TransScenes::toInitScene();
}

void SplashLayer::toStandup()
{
    scheduleOnce([this](float dt) { standup(dt); }, TIME_STANDUP, "standup");
}

void SplashLayer::standup(float)
{
    InitScene::sharedInstance();
    TransScenes::toInitScene();
}

void SplashLayer::endSplash()
{
    removeFromParent();
}
