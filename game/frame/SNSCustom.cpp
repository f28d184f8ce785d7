/*
 * Starts a post through SNSModule and passes its outcome to the event the caller named. That name
 * waits in the static _sEventName, and a non-empty name is what marks a post as unanswered.
 * postTwitter stores the name and launches the post; the relay listener later calls
 * callbackPostTwitterCompleted, which clears the name and dispatches the bool under it. The shadow
 * functions stand apart and find their layer by its tag.
 */
#include "game/frame/SNSCustom.h"

#include "engine/event/EventCustom.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/SNSModule.h"
#include "game/frame/TextFormat.h"

#include <cstdio>

std::string SNSCustom::_sEventName;

namespace {

constexpr int TEXT_POST_VISITOR = 83;
constexpr int TEXT_POST_PETTING = 84;
constexpr int PICTURE_PETTING = 99;

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

SNSCustom* SNSCustom::sharedModule()
{
    static SNSCustom* instance = new SNSCustom();
    return instance;
}

SNSCustom::SNSCustom()
{
    listen();
}

SNSCustom::~SNSCustom()
{
    if (relay_) dispatcher()->removeEventListener(relay_.get());
}

void SNSCustom::listen()
{
    // A live relay is kept, because a second listener on the same event would run the callback
    // twice for one result.
    if (relay_ && relay_->isRegistered()) return;
    relay_ = dispatcher()->addCustomEventListener(
        SNSModule::EVENT_POST_COMPLETED, [this](engine::EventCustom* e) { callbackPostTwitterCompleted(e); });
}

void SNSCustom::postTwitter(int kind, const std::string& eventName, int pictureNo)
{
    listen();
    if (!_sEventName.empty()) {
        // The caller still waiting would otherwise never hear of its post.
        const std::string waiting = _sEventName;
        _sEventName.clear();
        dispatcher()->dispatchCustomEvent(waiting, engine::Value(false));
    }
    // Stored before the launch: a result that came back during launchTwitterURI would find an
    // empty name and be dropped.
    _sEventName = eventName;
    const std::string text = makeText(kind);
    int number = PICTURE_PETTING;
    if (kind == 0) number = SNS_IMAGE_RIMITDD_01 ? 1 : pictureNo;
    char picture[16];
    // The number is padded to at least two digits, so 3 gives "sns03". The longest int takes 11
    // characters, which with "sns" and the terminator makes 15 of the 16 bytes.
    std::snprintf(picture, sizeof picture, "sns%02d", number);
    SNSModule::launchTwitterURI(text, picture);
}

std::string SNSCustom::makeText(int kind)
{
    if (kind == 0) return ParamLoader::getParamText(TEXT_POST_VISITOR);
    const GameDM* dm = InitScene::sharedInstance()->gameDM.get();
    const int taps = dm ? dm->getCharaTapCount() : 0;
    // The count goes in as grouped text, 12345 as "12,345", so the table's pattern has to use %s;
    // a %d would stay as written.
    return TextFormat::fill(ParamLoader::getParamText(TEXT_POST_PETTING), TextFormat::groupDigits(taps));
}

void SNSCustom::callbackPostTwitterCompleted(engine::EventCustom* event)
{
    if (_sEventName.empty() || !event) return;
    const std::string name = _sEventName;
    // Cleared before the dispatch, so a handler may start its next post from inside this event
    // without having the new name wiped afterwards.
    _sEventName.clear();
    dispatcher()->dispatchCustomEvent(name, engine::Value(event->getUserData().asBool()));
}

void SNSCustom::showShadow()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The tag test keeps repeated calls from stacking layers, so one hideShadow is enough to undo
    // them.
    if (!scene || scene->getChildByTag(SHADOW_TAG)) return;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    auto shadow = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), size.width, size.height);
    if (shadow) scene->addChild(shadow, SHADOW_Z, SHADOW_TAG);
}

void SNSCustom::hideShadow()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->removeChildByTag(SHADOW_TAG);
}

void SNSCustom::resetForTests()
{
    _sEventName.clear();
}
