// The base of every scene layer and full-screen layer of the game: a
// centred background picture, a full-screen colour backdrop, one touch
// listener that either hands touches to the overridable handlers or only
// swallows them (a modal layer), and the Back-key child of the main screen.
#pragma once

#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <string>

class MMBaseLayer : public engine::Layer {
public:
    static constexpr int TAG_BASE_BACK = 1900;
    static constexpr int Z_BASE_BACK = -100;
    static constexpr int TAG_ANDROID_KEY = 997;
    static constexpr int Z_ANDROID_KEY = 1000;

    MMBaseLayer();
    ~MMBaseLayer() override;
    bool init() override;

    // Swallow every touch that begins anywhere; subclasses that take touches override them.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // A picture at the centre of the visible size; scale is not applied.
    engine::Sprite* setBackLayer(const std::string& name, int tag, int z, bool fromFrame, float scale);
    // A colour layer covering the visible size from (0, 0); full changes nothing.
    engine::LayerColor* setBackLayerColor(const engine::Color4B& c, bool full, int tag, int z);
    void setBaseBack();
    void loadTexure(const std::string& plist);
    void removeTexure(const std::string& name);
    void setButtonEnabled(engine::Node* parent, int tag, bool on);
    void setButtonEnabledManual(engine::Node* parent, int tag, bool on);
    void setAndroidkeyControll();

    // One listener at a time: each of these replaces the one made before.
    // The handlers' listener, swallowing.
    void initTouch();
    // A listener that takes and swallows every touch: nothing drawn below
    // the layer is touched while it is in the scene.
    void setModal();
    void removeTouch();

protected:
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
