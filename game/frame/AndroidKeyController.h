// The Back key of the main screen: its release saves the game and ends the
// application, also while a popup is open there. The listener is bound to
// this layer, so the key does nothing on any screen that lacks it.
#pragma once

#include "engine/event/EventListenerKeyboard.h"
#include "engine/scene/Layer.h"

#include <string>

class AndroidKeyController : public engine::Layer {
public:
    AndroidKeyController();
    ~AndroidKeyController() override;
    bool init() override;
    std::string getDescription() const override { return "AndroidKeyController"; }

    void initKeyPad();
    void onKeyReleased(int keyCode, engine::Event* event);
    void callbackExitApp();
    void removeKeyPad();

private:
    engine::RefPtr<engine::EventListenerKeyboard> keyListener;
};
