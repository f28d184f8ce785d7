/*
 * Gives a screen layer its common parts: background pictures and colours added as tagged children,
 * and one touch listener kept in touchListener. initTouch and setModal both go through removeTouch
 * first, so the layer either forwards touches to its virtual handlers or just swallows them. The
 * forwarding callbacks hold a bare pointer to the layer, so the destructor has to unregister the
 * listener.
 */
#include "game/toolkit/MMBaseLayer.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/frame/AndroidKeyController.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

MMBaseLayer::MMBaseLayer() = default;

MMBaseLayer::~MMBaseLayer()
{
    removeTouch();
}

bool MMBaseLayer::init()
{
    return Layer::init();
}

bool MMBaseLayer::onTouchBegan(Touch*, Event*)
{
    // Returning true claims the touch; with the swallowing listener from initTouch it then goes no
    // further.
    return true;
}

void MMBaseLayer::onTouchMoved(Touch*, Event*) {}
void MMBaseLayer::onTouchEnded(Touch*, Event*) {}
void MMBaseLayer::onTouchCancelled(Touch*, Event*) {}

Sprite* MMBaseLayer::setBackLayer(const std::string& name, int tag, int z, bool fromFrame, float)
{
    auto sprite = fromFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!sprite) return nullptr;
    const Size vs = Director::getInstance()->getVisibleSize();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(vs.width / 2, vs.height / 2));
    addChild(sprite, z, tag);
    return sprite;
}

LayerColor* MMBaseLayer::setBackLayerColor(const Color4B& c, bool, int tag, int z)
{
    auto layer = LayerColor::create(c);
    if (!layer) return nullptr;
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setPosition(Vec2(0, 0));
    addChild(layer, z, tag);
    return layer;
}

void MMBaseLayer::setBaseBack()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    // Anchored at its bottom middle, the picture stands on the lower screen edge, centred across
    // the width.
    auto sprite = MMUI::createSprite("bg_base.png", Vec2(vs.width / 2, 0), Vec2(0.5f, 0));
    if (sprite) addChild(sprite, Z_BASE_BACK, TAG_BASE_BACK);
}

void MMBaseLayer::loadTexure(const std::string& plist)
{
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
}

void MMBaseLayer::removeTexure(const std::string&)
{
    // The frame cache only drops all frames at once; single frames stay
    // loaded, which costs nothing but memory.
}

void MMBaseLayer::setButtonEnabled(Node* parent, int tag, bool on)
{
    if (!parent) return;
    // The cast yields null for a missing child as well as for one that is no Button, so both cases
    // do nothing.
    auto* button = dynamic_cast<Button*>(parent->getChildByTag(tag));
    if (!button) return;
    button->setBright(on);
    button->setEnabled(on);
}

void MMBaseLayer::setButtonEnabledManual(Node*, int, bool) {}

void MMBaseLayer::setAndroidkeyControll()
{
    // The tag marks an existing key controller, so repeated calls keep a single one.
    if (getChildByTag(TAG_ANDROID_KEY)) return;
    if (auto keys = engine::makeRef<AndroidKeyController>()) addChild(keys, Z_ANDROID_KEY, TAG_ANDROID_KEY);
}

void MMBaseLayer::initTouch()
{
    // Without this, a second call would overwrite touchListener while the earlier listener stayed
    // registered.
    removeTouch();
    auto listener = EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    touchListener = listener;
}

void MMBaseLayer::setModal()
{
    removeTouch();
    auto listener = EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(true);
    // The layer's own onTouchBegan is not asked here, so a subclass override cannot let a touch
    // through.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    touchListener = listener;
}

void MMBaseLayer::removeTouch()
{
    if (!touchListener) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
    // Cleared so that a later call, such as the destructor's, returns early.
    touchListener = nullptr;
}
