#include "game/frame/AndroidKeyController.h"

#include "engine/event/Event.h"
#include "engine/scene/Director.h"

#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"

AndroidKeyController::AndroidKeyController() = default;
AndroidKeyController::~AndroidKeyController() = default;

bool AndroidKeyController::init()
{
    if (!engine::Layer::init()) return false;
    initKeyPad();
    return true;
}

void AndroidKeyController::initKeyPad()
{
    auto listener = engine::EventListenerKeyboard::create();
    if (!listener) return;
    listener->onKeyReleased = [this](int keyCode, engine::Event* event) { onKeyReleased(keyCode, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
    keyListener = listener;
}

void AndroidKeyController::onKeyReleased(int keyCode, engine::Event*)
{
    if (keyCode == engine::KeyCode::BACK) callbackExitApp();
}

void AndroidKeyController::callbackExitApp()
{
    // Leaving ends the process: every map is saved first (the login time and
    // the worn dress live in the settings map, not only in the sub map).
    if (GameDM* dm = InitScene::sharedInstance()->gameDM.get()) dm->saveDataAll();
    engine::Director::getInstance()->end();
}

void AndroidKeyController::removeKeyPad() {}
