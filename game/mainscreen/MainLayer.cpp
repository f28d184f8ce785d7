// The main screen itself: its children, running and stopped, its touches
// and the bonus stage. The progression, the hub and the popup openers have
// files of their own (MainLayerStages, MainLayerEvents, MainLayerPopups).
#include "game/mainscreen/MainLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/frame/TextFormat.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/BackLayer.h"
#include "game/mainscreen/BonusLayer.h"
#include "game/mainscreen/CharaMini.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/ExpLRecoverController.h"
#include "game/mainscreen/MenuLayer.h"
#include "game/mainscreen/UpperMenu.h"
#include "game/rewards/AdCharaController.h"
#include "game/rewards/InfoCharaController.h"
#include "game/rewards/LoginManager.h"
#include "game/story/EndingController.h"
#include "game/story/StoryImage.h"
#include "game/toolkit/MMBasePopup.h"
#include "game/toolkit/MMDeviceShake.h"
#include "game/toolkit/MMUI.h"

#include <algorithm>

using engine::makeRef;
using engine::RefPtr;

namespace {

constexpr const char* kLogTag = "main";

// Tags of the children that hold the screen while they are there.
bool holdsScreen(int tag)
{
    return tag == MainLayer::TAG_BONUS || tag == MainLayer::TAG_STORY || tag == MainLayer::TAG_FORK ||
           tag == MainLayer::TAG_FLASH ||
           // The login calendar and its result are not among them: the game
           // may run beneath them (after the first help pager it does).
           (tag >= MainLayer::TAG_POP_DATABOOK && tag < MainLayer::TAG_POP_LOGIN) ||
           // The visitors' offers stop play until they close, like every other popup.
           tag == InfoCharaController::TAG_INFO_SNS_POP || tag == InfoCharaController::TAG_INFO_MOVIE_POP ||
           tag == AdCharaController::TAG_AD_MOVIE_POP;
}

} // namespace

MainLayer::MainLayer() = default;

MainLayer::~MainLayer()
{
    // A screen that goes without leaving first (its scene dropped at once)
    // must not be called again; its own listeners only, by handle.
    removeCustomEvent();
}

// First half of a two-step start: touch, key and event wiring that needs no stage. init(from) then
// builds the contents and expects this to have run.
bool MainLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    initTouch();
    setAndroidkeyControll();
    initCustomEvent();
    if (InitScene* root = InitScene::sharedInstance()) root->loaded = true;
    return true;
}

bool MainLayer::init(int from)
{
    fromType = from;
    // An ending that was left before its reward (or before the new run's
    // opening) is settled first, and the new run then begins as it would
    // after the ending.
    if (EndingController::checkClearPending()) fromType = FROM_ENDING;
    if (GameDM* dm = InitScene::store()) stage = dm->getCharaStageNow();
    setBGM();

    if (auto back = makeRef<BackLayer>(); back && back->init(BackLayer::TYPE_BACK, stage))
        addChild(back, Z_BACK, TAG_BACK);
    if (auto front = makeRef<BackLayer>(); front && front->init(BackLayer::TYPE_FRONT, stage))
        addChild(front, Z_FRONT, TAG_FRONT);
    if (auto counter = makeRef<ExpCounter>()) {
        counter->expUpCallback = [this](int mark) { callbackExpUp(mark); };
        addChild(counter, Z_EXP_COUNTER, TAG_EXP_COUNTER);
    }
    if (auto chara = makeRef<CharaMini>()) {
        chara->init(stage);
        addChild(chara, Z_CHARA, TAG_CHARA);
    }
    if (auto upper = makeRef<UpperMenu>()) {
        upper->setMenuEnabled(false);
        addChild(upper, Z_UPPER_MENU, TAG_UPPER_MENU);
    }
    if (auto menu = makeRef<MenuLayer>()) {
        menu->setMenuEnabled(false);
        addChild(menu, Z_MENU, TAG_MENU);
    }
    if (auto esa = makeRef<EsaController>()) {
        addChild(esa, Z_ESA, TAG_ESA);
        esa->init(stage);
    }
    if (auto image = makeRef<StoryImage>()) {
        image->init(StoryImage::TYPE_MAIN);
        addChild(image, Z_STORY_IMAGE, TAG_STORY_IMAGE);
    }
    if (auto refill = makeRef<ExpLRecoverController>()) addChild(refill, Z_EXPL_RECOVER, TAG_EXPL_RECOVER);
    if (auto info = makeRef<InfoCharaController>()) {
        info->init(this, Z_INFO_CHARA);
        addChild(info, Z_INFO_CHARA, TAG_INFO_CHARA);
    }
    if (auto ad = makeRef<AdCharaController>()) {
        ad->init(this, Z_AD_CHARA);
        addChild(ad, Z_AD_CHARA, TAG_AD_CHARA);
    }
    if (auto login = makeRef<LoginManager>()) addChild(login, Z_LOGIN, TAG_LOGIN);
    checkStart();
    return true;
}

// --- children

BackLayer* MainLayer::getBackLayer(int tag) const
{
    // These getters look a child up by tag and check its type, so they give null when its creation
    // failed. Callers test the result and simply go without that part.
    return dynamic_cast<BackLayer*>(getChildByTag(tag));
}

CharaMini* MainLayer::getChara() const
{
    return dynamic_cast<CharaMini*>(getChildByTag(TAG_CHARA));
}

EsaController* MainLayer::getEsaController() const
{
    return dynamic_cast<EsaController*>(getChildByTag(TAG_ESA));
}

ExpCounter* MainLayer::getExpCounter() const
{
    return dynamic_cast<ExpCounter*>(getChildByTag(TAG_EXP_COUNTER));
}

MenuLayer* MainLayer::getMenu() const
{
    return dynamic_cast<MenuLayer*>(getChildByTag(TAG_MENU));
}

UpperMenu* MainLayer::getUpperMenu() const
{
    return dynamic_cast<UpperMenu*>(getChildByTag(TAG_UPPER_MENU));
}

StoryImage* MainLayer::getStoryImage() const
{
    return dynamic_cast<StoryImage*>(getChildByTag(TAG_STORY_IMAGE));
}

InfoCharaController* MainLayer::getInfoCharaController() const
{
    return dynamic_cast<InfoCharaController*>(getChildByTag(TAG_INFO_CHARA));
}

AdCharaController* MainLayer::getAdCharaController() const
{
    return dynamic_cast<AdCharaController*>(getChildByTag(TAG_AD_CHARA));
}

// --- running and stopped

void MainLayer::checkStart()
{
    GameDM* dm = InitScene::store();
    if ((dm && !dm->isInitPlay(1)) || fromType == FROM_ENDING) {
        if (AudioEngineMN* s = InitScene::sound()) s->bgmOpening();
        showStoryOP();
        return;
    }
    // An evolution left before its new stage's first story had closed: the
    // story plays now, and its close pays what the evolution owed.
    // Its gauge starts empty, as the evolution left it: the new stage was
    // saved in a file of its own, before the emptied gauge.
    if (dm && dm->getFirstStoryOwed() == stage) {
        if (ExpCounter* counter = getExpCounter(); counter && counter->exp != 0) counter->reset();
        showStoryStage(stage, 1);
        return;
    }
    playBGM();
    // A mark the gauge reached before the game was last left (killed before
    // its story or evolution was saved) is taken up again now.
    // It waits for the fade that brings the screen in, since the ending it may
    // lead to is a scene change of its own.
    if (const int mark = pendingMark(); mark > 0) {
        progressionBusy = true;
        runAction(
            engine::Sequence::create(engine::DelayTime::create(TransScenes::TIME_FADE),
                                     engine::CallFunc::create([this, mark] { startExpUpEvent(mark); })));
        return;
    }
    if (const int day = checkLoginManager(); day > 0) {
        showLoginBonusPopup(day);
        return;
    }
    startGame();
}

// Works out from the saved gauge whether a mark still has something to show; 0 means nothing is
// due. A full gauge gives STAGE_STORY_NUM + 1, the value that checkStoryEvent() reads as an
// evolution.
int MainLayer::pendingMark() const
{
    ExpCounter* counter = getExpCounter();
    GameDM* dm = InitScene::store();
    if (!counter || !dm) return 0;
    if (counter->exp >= counter->capacity) return STAGE_STORY_NUM + 1;
    const int mark = counter->getMemori(counter->exp);
    // Mark m owes the stories 1 to m - 1. At mark 3, stories 1 and 2 are checked, and if either is
    // not recorded for this stage, 3 is returned; at mark 1 the loop has nothing to check and the
    // result is 0.
    for (int i = 1; i <= std::min(mark, STAGE_STORY_NUM) - 1; ++i)
        if (!dm->isUnlockStoryNowStage(i)) return mark;
    return 0;
}

// The single test for whether play may go on. It joins the progression flags, a mark the gauge has
// yet to report, the refill popup and the children whose tags hold the screen, so closing code can
// call startGame() freely and let this refuse it.
bool MainLayer::isScreenHeld() const
{
    if (progressionBusy || leaving) return true;
    if (ExpCounter* counter = getExpCounter(); counter && counter->hasPendingMark()) return true;
    // The special-food refill keeps its popups on its own holder.
    if (auto* refill = dynamic_cast<ExpLRecoverController*>(getChildByTag(TAG_EXPL_RECOVER));
        refill && refill->isPopupOpen())
        return true;
    for (engine::Node* child : getChildren()) {
        // The node whose close callback is running is still a child at this point. Without this
        // exception its own callback could not start the game again.
        if (child == closingNode_ || !holdsScreen(child->getTag())) continue;
        // A popup that has begun to close no longer holds the screen.
        if (auto* popup = dynamic_cast<MMBasePopup*>(child); popup && popup->isClosing()) continue;
        return true;
    }
    return false;
}

void MainLayer::startGame()
{
    // Calling this twice, or too early, is harmless: it returns without touching anything. A
    // refused start is not remembered, so whatever holds the screen must call it again when it
    // ends.
    if (running || isScreenHeld()) return;
    touchEnabled = true;
    AdController::showBannerAd(0);
    if (UpperMenu* upper = getUpperMenu()) upper->setMenuEnabled(true);
    if (MenuLayer* menu = getMenu()) menu->setMenuEnabled(true);
    if (CharaMini* chara = getChara()) chara->startAction();
    if (EsaController* esa = getEsaController()) esa->startFallTimer();
    if (InfoCharaController* info = getInfoCharaController()) {
        info->touchEnabled = true;
        info->setActionEnabled(true);
    }
    if (AdCharaController* ad = getAdCharaController()) {
        ad->touchEnabled = true;
        ad->setActionEnabled(true);
    }
    // Set together with the parts it stands for. stopGame() relies on it to know whether there is
    // anything to switch off.
    running = true;
}

void MainLayer::stopGame()
{
    // Returns at once when play is already stopped, so openers can call it without asking first. A
    // popup opened from another popup therefore leaves the state as it was.
    if (!running) return;
    touchEnabled = false;
    if (CharaMini* chara = getChara()) chara->stopAction();
    if (UpperMenu* upper = getUpperMenu()) upper->setMenuEnabled(false);
    if (MenuLayer* menu = getMenu()) menu->setMenuEnabled(false);
    if (EsaController* esa = getEsaController()) esa->stopFallTimer();
    AdController::hideBannerAd(0);
    if (InfoCharaController* info = getInfoCharaController()) {
        info->touchEnabled = false;
        info->setActionEnabled(false);
    }
    if (AdCharaController* ad = getAdCharaController()) {
        ad->touchEnabled = false;
        ad->setActionEnabled(false);
    }
    running = false;
}

// --- touches

bool MainLayer::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Returning false here means the touch is not followed, so no move events come for a touch
    // that began while play was stopped.
    if (!touchEnabled) return false;
    const engine::Vec2 p = touch->getLocation();
    // The visitors stand in front of the food: they are offered the touch first.
    if (InfoCharaController* info = getInfoCharaController(); info && info->touchBegan(p)) return true;
    if (AdCharaController* ad = getAdCharaController(); ad && ad->touchBegan(p)) return true;
    EsaController* esa = getEsaController();
    // Food comes before the heroine: a touch that hits food is used up there and does not reach
    // her.
    if (esa && esa->tapEsa(p)) return true;
    if (CharaMini* chara = getChara()) chara->tapBegin(p);
    // True even when nothing was hit, so the finger can go on to drag across food in
    // onTouchMoved().
    return true;
}

void MainLayer::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    // Tested again because play can stop while a finger is down; the rest of that drag then does
    // nothing. Only food reacts to a drag, the visitors and the heroine just to the first contact.
    if (!touchEnabled) return;
    if (EsaController* esa = getEsaController()) esa->tapEsa(touch->getLocation());
}

void MainLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

// --- the bonus stage

void MainLayer::startReadyBonus()
{
    stopGame();
    // One bonus stage at a time.
    if (getChildByTag(TAG_BONUS)) return;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchCustomEvent(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL);
    dispatcher->dispatchCustomEvent(CUSTOM_EVENT_ADCHARA_SHOW_CANCEL);
    if (UpperMenu* upper = getUpperMenu()) upper->setVisible(false);
    if (MenuLayer* menu = getMenu()) menu->setMenuVisible(false);
    if (ExpCounter* counter = getExpCounter()) counter->setVisible(false);
    auto bonus = makeRef<BonusLayer>();
    if (!bonus) {
        endBonus();
        return;
    }
    BonusLayer* raw = bonus.get();
    bonus->endCallback = [this, raw](bool readyDone) {
        runClosing(raw, [this, readyDone] { endBonusContDownCallback(readyDone); });
    };
    addChild(bonus, Z_BONUS, TAG_BONUS);
    bonus->startCountDown(true, 1);
}

void MainLayer::endBonusContDownCallback(bool readyDone)
{
    // The same callback serves two moments: true after the ready countdown, when shaking begins,
    // and false at the end, when the screen is restored.
    if (readyDone)
        setDeviceShake();
    else
        endBonus();
}

void MainLayer::setDeviceShake()
{
    if (getChildByTag(TAG_DEVICE_SHAKE)) return;
    auto shake = makeRef<MMDeviceShake>();
    if (!shake) return;
    shake->readingsPerShake = 2;
    shake->shakeCallback = [this](int count) { dsCountCallback(count); };
    addChild(shake, Z_DEVICE_SHAKE, TAG_DEVICE_SHAKE);
    if constexpr (DEBUG_SHOW_SHAKE_COUNT) {
        const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
        if (auto box = MMUI::createColorLayer(engine::Size(500, 120), engine::Color4B(255, 255, 255, 200),
                                              engine::Vec2(vs.width / 2 - 250, 540)))
            addChild(box, Z_SHAKE_BOX, TAG_SHAKE_BOX);
        if (auto label = MMUI::createLabel(TextFormat::fill(TXT_DEBUG_SHAKE_COUNT, 0),
                                           engine::Vec2(vs.width / 2, 600), 40, "", engine::Color3B::black()))
            addChild(label, Z_SHAKE_LABEL, TAG_SHAKE_LABEL);
    }
}

void MainLayer::dsCountCallback(int count)
{
    if (EsaController* esa = getEsaController()) {
        // Each reported shake makes one call for food to fall. The count itself is used only for
        // the debug label.
        esa->fall(true);
        // The floor is saved as it fills: a kill during the bonus keeps what fell.
        if (GameDM* dm = InitScene::store()) dm->saveSubData();
    }
    if constexpr (DEBUG_SHOW_SHAKE_COUNT) {
        if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(TAG_SHAKE_LABEL)))
            label->setString(TextFormat::fill(TXT_DEBUG_SHAKE_COUNT, count));
    } else {
        (void)count;
    }
}

void MainLayer::endBonus()
{
    NativeExt::NativeLink::vibration();
    // The detector goes first, so no further food falls while the screen is put back. It may be
    // absent when the bonus layer could not be made.
    if (engine::Node* shake = getChildByTag(TAG_DEVICE_SHAKE)) shake->removeFromParentAndCleanup(true);
    if (UpperMenu* upper = getUpperMenu()) upper->setVisible(true);
    if (MenuLayer* menu = getMenu()) menu->setMenuVisible(true);
    if (ExpCounter* counter = getExpCounter()) counter->setVisible(true);
    if (EsaController* esa = getEsaController()) esa->saveDB();
    playBGM();
    // Can succeed although the bonus layer is still a child, because the call comes from within
    // runClosing(), which takes that layer out of the test.
    startGame();
    if constexpr (DEBUG_SHOW_SHAKE_COUNT) {
        if (engine::Node* box = getChildByTag(TAG_SHAKE_BOX)) box->removeFromParentAndCleanup(true);
        if (engine::Node* label = getChildByTag(TAG_SHAKE_LABEL)) label->removeFromParentAndCleanup(true);
    }
}

// --- helpers

void MainLayer::screenMissing(const std::string& what)
{
    // insert() reports whether the name was new, so each missing screen is logged once for this
    // layer, however often its button is pressed.
    if (missingLogged_.insert(what).second) engine::Log::warn(kLogTag, "no screen is registered for " + what);
}

void MainLayer::debugLog(const std::string& line)
{
    if (GameDM* dm = InitScene::store()) {
        dm->addDebugLog(line);
        // Saved after each line, so the trail up to the last step reached is kept even if the app
        // ends during a story or an evolution.
        dm->saveDebugData();
    }
}
