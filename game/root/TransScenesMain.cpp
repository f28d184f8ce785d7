// The navigator's moves to the main screen. The navigator is one of the
// services in game/frame, which names no screen; the main screen, which every
// return leads to, is built here, above the screens.
#include "game/frame/TransScenes.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/mainscreen/MainLayer.h"

using engine::Director;
using engine::RefPtr;

void TransScenes::transMainScene(TransType t, float d, int fromType)
{
    if (t == TRANS_POP) {
        popWithFade(d);
        return;
    }
    RefPtr<MainLayer> layer = engine::makeRef<MainLayer>();
    if (!layer || !layer->init(fromType)) return;
    showLayer(t, d, layer);
}

void TransScenes::initMainScene()
{
    if (!canMove("main screen")) return;
    transMainScene(TRANS_PUSH, TIME_FADE, MainLayer::FROM_TITLE);
}

void TransScenes::toMainSceneFromOther()
{
    if (!canMove("main screen")) return;
    removeAllCacheData();
    transMainScene(TRANS_REPLACE, TIME_FADE, MainLayer::FROM_OTHER);
}

void TransScenes::toMainSceneFromEnding()
{
    if (!canMove("main screen")) return;
    removeAllCacheData();
    transMainScene(TRANS_REPLACE, TIME_FADE, MainLayer::FROM_ENDING);
}

void TransScenes::toMainSceneFromMemory()
{
    if (!canMove("return from the collection book")) return;
    // Nothing to return to: stay, and keep the music as it is.
    if (Director::getInstance()->getSceneStack().size() < 2) return;
    transMainScene(TRANS_POP, TIME_FADE, MainLayer::FROM_OTHER);
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_MAIN_BGM_PLAY);
}
