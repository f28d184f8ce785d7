/*
 * Routes requests and answers for the special-food refill through custom events. A request passes
 * the stock check, stops the game and shows the refill popup; a gem payment or a watched video
 * then comes back as an event, which brings up the received-item popup and tells the stock button
 * to refill. The timer child reports into movieEnabled and into the open popup, so a popup opened
 * later starts with the right offer. The game starts again through closePopupGeneral, which both
 * popups carry in their close callback.
 */
#include "game/mainscreen/ExpLRecoverController.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/mainscreen/ExpLRecoverPop.h"
#include "game/mainscreen/ExpLRecoverTimer.h"
#include "game/rewards/GetPop.h"

using namespace engine;

namespace {

constexpr const char* kEndPopKey = "ExpLRecoverController.endPop";

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

} // namespace

ExpLRecoverController::ExpLRecoverController() = default;

ExpLRecoverController::~ExpLRecoverController()
{
    // The listeners capture a bare this, so they must be gone before the object is.
    removeCustomEvent();
}

bool ExpLRecoverController::init()
{
    if (!Layer::init()) return false;
    initCustomEvent();
    initExpLRecoverTimer();
    return true;
}

void ExpLRecoverController::initCustomEvent()
{
    // Clearing first lets this be called again: the four listeners are replaced, not doubled.
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_CHECK_POP_EXPL_RECOVER_OPEN,
                   [this](EventCustom* e) { checkShowExpLRecoverPopup(e); });
    listeners_.add(CUSTOM_EVENT_EXPL_RECOVER_FROM_ITEM,
                   [this](EventCustom* e) { setExpLRecoverAllFromItem(e); });
    listeners_.add(CUSTOM_EVENT_EXPL_RECOVER_FROM_MOVIE,
                   [this](EventCustom* e) { setExpLRecoverAllFromMovie(e); });
    listeners_.add(CUSTOM_EVENT_MOVIE_COMPLETE_EXPL_RECOVER,
                   [this](EventCustom* e) { movieComplete(e->getUserData().asBool()); });
}

// Only this controller's own listeners: the next screen may hear the same names.
void ExpLRecoverController::removeCustomEvent()
{
    listeners_.clear();
}

void ExpLRecoverController::initExpLRecoverTimer()
{
    RefPtr<ExpLRecoverTimer> timer = engine::makeRef<ExpLRecoverTimer>();
    if (!timer) return;
    timer->remainCallback = [this](int seconds) { setExpLRecoverPopMovieTime(seconds); };
    timer->readyCallback = [this] { setExpLRecoverPopMovieEnabled(); };
    addChild(timer, Z_TIMER, TAG_TIMER);
}

ExpLRecoverPop* ExpLRecoverController::getPopup() const
{
    return dynamic_cast<ExpLRecoverPop*>(getChildByTag(TAG_POP));
}

ExpLRecoverTimer* ExpLRecoverController::getTimer() const
{
    return dynamic_cast<ExpLRecoverTimer*>(getChildByTag(TAG_TIMER));
}

// A popup on its way out counts as gone. The children are scanned one by one, not fetched by tag,
// so a closing popup cannot hide a newer one that has the same tag.
bool ExpLRecoverController::isPopupOpen() const
{
    for (Node* child : getChildren()) {
        if (child->getTag() != TAG_POP && child->getTag() != TAG_END_POP) continue;
        if (auto* pop = dynamic_cast<MMBasePopup*>(child); pop && !pop->isClosing()) return true;
    }
    return false;
}

bool ExpLRecoverController::checkShowExpLRecoverPopup(EventCustom*)
{
    const GameDM* dm = InitScene::store();
    // Without a store the answer is false, the same as with food left.
    if (!dm || dm->getFoodSpecial() != 0) return false;
    // A second request while the popup is up opens no second one.
    if (ExpLRecoverPop* open = getPopup(); open && !open->isClosing()) return true;
    showExpLRecoverPopup();
    return true;
}

void ExpLRecoverController::showExpLRecoverPopup(EventCustom*)
{
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_STOP);
    RefPtr<ExpLRecoverPop> pop = engine::makeRef<ExpLRecoverPop>();
    // The game has already been told to stop, so a failed creation has to send the start event or
    // the game would stay stopped.
    if (!pop) {
        closePopupGeneral(1);
        return;
    }
    pop->init(movieEnabled);
    pop->movieStartCallback = [this] { startMovie(); };
    // The popup owns this callback, so capturing a RefPtr would make a cycle that keeps the popup
    // from being freed. The callback captures the raw pointer and holds a reference just while the
    // closing is handled.
    ExpLRecoverPop* raw = pop.get();
    pop->closeCallback = [this, raw](int result) {
        RefPtr<Node> keep(raw);
        closePopupGeneral(result);
    };
    addChild(pop, Z_POP, TAG_POP);
    pop->startShowPopup();
}

void ExpLRecoverController::closePopupGeneral(int)
{
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_SHOW_AD_INST_CLOSE_POP);
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_START);
}

// The popup has already taken the gems and saved the full stock; what remains is the notice and
// the refresh of the stock button.
void ExpLRecoverController::setExpLRecoverAllFromItem(EventCustom*)
{
    showEndExpLRecoverPopup(KIND_ITEM);
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_EXPL_MENU_RECOVER);
}

void ExpLRecoverController::setExpLRecoverAllFromMovie(EventCustom*)
{
    // The refill and the start of the rest period are saved now; only the
    // item-received popup waits, so a kill in between loses nothing.
    if (GameDM* dm = InitScene::store()) {
        dm->setFoodSpecial(MAX_FOOD_SPECIAL);
        dm->saveSubData();
    }
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_EXPL_MENU_RECOVER);
    setExpLRecoverTimer();
    scheduleOnce([this](float) { showEndExpLRecoverPopup(KIND_MOVIE); }, SEC_END_POP_DELAY, kEndPopKey);
}

void ExpLRecoverController::showEndExpLRecoverPopup(int kind)
{
    // A video answered after the refill popup closed finds the game running.
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_GAME_STOP);
    RefPtr<GetPop> pop = engine::makeRef<GetPop>();
    if (!pop) {
        closePopupGeneral(1);
        return;
    }
    pop->init(GetPop::ITEM_TYPE_EXP,
              kind == KIND_MOVIE ? GetPop::SCENE_TYPE_MOVIE : GetPop::SCENE_TYPE_PAYMENT);
    GetPop* raw = pop.get();
    pop->closeCallback = [this, raw](int result) {
        RefPtr<Node> keep(raw);
        closePopupGeneral(result);
    };
    addChild(pop, Z_END_POP, TAG_END_POP);
    pop->startShowPopup();
}

void ExpLRecoverController::setExpLRecoverPopMovieTime(int seconds)
{
    if (ExpLRecoverPop* pop = getPopup()) pop->setWailMovieTime(seconds);
}

void ExpLRecoverController::setExpLRecoverPopMovieEnabled()
{
    // Kept even with no popup open, since showExpLRecoverPopup hands it to the next one.
    movieEnabled = true;
    if (ExpLRecoverPop* pop = getPopup()) pop->setMovieButtonEnabled(true);
}

void ExpLRecoverController::setExpLRecoverTimer()
{
    // Lowered before the restart, so that a ready report coming out of the restart would not be
    // overwritten.
    movieEnabled = false;
    if (ExpLRecoverTimer* timer = getTimer()) timer->setTimer();
}

void ExpLRecoverController::startMovie()
{
    moviePending = true;
}

void ExpLRecoverController::movieComplete(bool watched)
{
    if (!moviePending) return;
    // Cleared before the answer is handled, so a second answer arriving meanwhile stops at the
    // check above.
    moviePending = false;
    // Holds this layer until the end, even if something called below removes it from the scene.
    RefPtr<Node> keep(this);
    InitScene* root = InitScene::sharedInstance();
    if (root && root->audioEngine) root->audioEngine->resumeBgm();
    ExpLRecoverPop* pop = getPopup();
    if (pop && !pop->isClosing()) pop->callbackMovieComplete(watched);
    // The popup has been dealt with by now. This event comes back to setExpLRecoverAllFromMovie,
    // which refills the stock with or without a popup.
    if (watched) dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_EXPL_RECOVER_FROM_MOVIE);
}
