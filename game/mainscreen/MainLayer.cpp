#include "game/mainscreen/MainLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTint.h"
#include "engine/base/Log.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"

#include "game/dressgacha/ShopPopup.h"
#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/frame/TransScenes.h"
#include "game/front/HelpPop.h"
#include "game/front/OwnAdPop.h"
#include "game/front/OwnInstPop.h"
#include "game/front/ReviewPopup.h"
#include "game/front/SeriesWebPopup.h"
#include "game/front/SettingPop.h"
#include "game/front/UpdateInfoPopup.h"
#include "game/mainscreen/BackLayer.h"
#include "game/mainscreen/BonusLayer.h"
#include "game/mainscreen/CharaMini.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/ExpLRecoverController.h"
#include "game/mainscreen/ItemPop.h"
#include "game/mainscreen/MenuLayer.h"
#include "game/mainscreen/UpperMenu.h"
#include "game/rewards/AdCharaController.h"
#include "game/rewards/EvolutionPop.h"
#include "game/rewards/GetPop.h"
#include "game/rewards/InfoCharaController.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/rewards/LoginBonusResultPop.h"
#include "game/rewards/LoginManager.h"
#include "game/story/DatabookPopup.h"
#include "game/story/EndingController.h"
#include "game/story/ForkController.h"
#include "game/story/MedalUnlockPop.h"
#include "game/story/StoryController.h"
#include "game/story/StoryImage.h"
#include "game/story/UnlockResultPop.h"
#include "game/toolkit/MMBasePopup.h"
#include "game/toolkit/MMDeviceShake.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using engine::RefPtr;

namespace {

constexpr const char* kLogTag = "main";
// Stage-table kind of the stage music.
constexpr int kKindStageBgm = 12;

// Two-step creation of a child: allocation without throwing, then init().
template <class T> RefPtr<T> makeNode()
{
    RefPtr<T> p(new (std::nothrow) T());
    if (!p || !p->init()) return {};
    return p;
}

// Item i of a request list; 0 when the list is shorter.
int requestItem(const engine::EventCustom* e, size_t i)
{
    const engine::Value& v = e->getUserData();
    if (v.getType() != engine::Value::Type::Vector) return 0;
    const engine::ValueVector& list = v.asValueVector();
    return i < list.size() ? list[i].asInt() : 0;
}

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

const std::vector<std::string>& MainLayer::customEventNames()
{
    static const std::vector<std::string> names = {
        CUSTOM_EVENT_GAME_START,
        CUSTOM_EVENT_GAME_STOP,
        CUSTOM_EVENT_MAIN_BGM_PLAY,
        CUSTOM_EVENT_START_BONUS_STAGE,
        CUSTOM_EVENT_SHOW_AD_INST_CLOSE_POP,
        CUSTOM_EVENT_MENU_MAIN_HELP,
        CUSTOM_EVENT_MENU_MAIN_SETTING,
        CUSTOM_EVENT_MENU_MAIN_SC,
        CUSTOM_EVENT_MENU_MAIN_EXPL,
        CUSTOM_EVENT_MENU_MAIN_SHOP,
        CUSTOM_EVENT_MENU_MAIN_DATA,
        CUSTOM_EVENT_MENU_MAIN_DEBUG,
        CUSTOM_EVENT_POP_HELP_OPEN,
        CUSTOM_EVENT_POP_ITEM_OPEN,
        CUSTOM_EVENT_POP_SHOP_OPEN,
        CUSTOM_EVENT_POP_GET_OPEN,
        CUSTOM_EVENT_POP_UNLOCK_OPEN,
        CUSTOM_EVENT_POP_UNLOCK_RESULT_OPEN,
        CUSTOM_EVENT_POP_OWNINST_OPEN,
        CUSTOM_EVENT_POP_SERIES_WEB_OPEN,
        CUSTOM_EVENT_POP_LOGIN_BONUS_OPEN,
        CUSTOM_EVENT_POP_LOGIN_BONUS_RESULT_OPEN,
        CUSTOM_EVENT_CHECK_LOGIN_BONUS,
        CUSTOM_EVENT_TRANS_DRESS_SCENE,
        CUSTOM_EVENT_TRANS_GACHA_SCENE,
        CUSTOM_EVENT_TRANS_DATABOOK_SCENE,
    };
    return names;
}

MainLayer::MainLayer() = default;

MainLayer::~MainLayer()
{
    // A screen that goes without leaving first (its scene dropped at once)
    // must not be called again; its own listeners only, by handle.
    removeCustomEvent();
}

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

    if (auto back = makeNode<BackLayer>(); back && back->init(BackLayer::TYPE_BACK, stage))
        addChild(back, Z_BACK, TAG_BACK);
    if (auto front = makeNode<BackLayer>(); front && front->init(BackLayer::TYPE_FRONT, stage))
        addChild(front, Z_FRONT, TAG_FRONT);
    if (auto counter = makeNode<ExpCounter>()) {
        counter->expUpCallback = [this](int mark) { callbackExpUp(mark); };
        addChild(counter, Z_EXP_COUNTER, TAG_EXP_COUNTER);
    }
    if (auto chara = makeNode<CharaMini>()) {
        chara->init(stage);
        addChild(chara, Z_CHARA, TAG_CHARA);
    }
    if (auto upper = makeNode<UpperMenu>()) {
        upper->setMenuEnabled(false);
        addChild(upper, Z_UPPER_MENU, TAG_UPPER_MENU);
    }
    if (auto menu = makeNode<MenuLayer>()) {
        menu->setMenuEnabled(false);
        addChild(menu, Z_MENU, TAG_MENU);
    }
    if (auto esa = makeNode<EsaController>()) {
        addChild(esa, Z_ESA, TAG_ESA);
        esa->init(stage);
    }
    if (auto image = makeNode<StoryImage>()) {
        image->init(StoryImage::TYPE_MAIN);
        addChild(image, Z_STORY_IMAGE, TAG_STORY_IMAGE);
    }
    if (auto refill = makeNode<ExpLRecoverController>()) addChild(refill, Z_EXPL_RECOVER, TAG_EXPL_RECOVER);
    if (auto info = makeNode<InfoCharaController>()) {
        info->init(this, Z_INFO_CHARA);
        addChild(info, Z_INFO_CHARA, TAG_INFO_CHARA);
    }
    if (auto ad = makeNode<AdCharaController>()) {
        ad->init(this, Z_AD_CHARA);
        addChild(ad, Z_AD_CHARA, TAG_AD_CHARA);
    }
    if (auto login = makeNode<LoginManager>()) addChild(login, Z_LOGIN, TAG_LOGIN);
    checkStart();
    return true;
}

// --- children

BackLayer* MainLayer::getBackLayer(int tag) const
{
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

int MainLayer::pendingMark() const
{
    ExpCounter* counter = getExpCounter();
    GameDM* dm = InitScene::store();
    if (!counter || !dm) return 0;
    if (counter->exp >= counter->capacity) return STAGE_STORY_NUM + 1;
    const int mark = counter->getMemori(counter->exp);
    for (int i = 1; i <= std::min(mark, STAGE_STORY_NUM) - 1; ++i)
        if (!dm->isUnlockStoryNowStage(i)) return mark;
    return 0;
}

bool MainLayer::isScreenHeld() const
{
    if (progressionBusy || leaving) return true;
    if (ExpCounter* counter = getExpCounter(); counter && counter->hasPendingMark()) return true;
    // The special-food refill keeps its popups on its own holder.
    if (auto* refill = dynamic_cast<ExpLRecoverController*>(getChildByTag(TAG_EXPL_RECOVER));
        refill && refill->isPopupOpen())
        return true;
    for (engine::Node* child : getChildren()) {
        if (child == closingNode_ || !holdsScreen(child->getTag())) continue;
        // A popup that has begun to close no longer holds the screen.
        if (auto* popup = dynamic_cast<MMBasePopup*>(child); popup && popup->isClosing()) continue;
        return true;
    }
    return false;
}

void MainLayer::startGame()
{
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
    running = true;
}

void MainLayer::stopGame()
{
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
    if (!touchEnabled) return false;
    const engine::Vec2 p = touch->getLocation();
    // The visitors stand in front of the food: they are offered the touch first.
    if (InfoCharaController* info = getInfoCharaController(); info && info->touchBegan(p)) return true;
    if (AdCharaController* ad = getAdCharaController(); ad && ad->touchBegan(p)) return true;
    EsaController* esa = getEsaController();
    if (esa && esa->tapEsa(p)) return true;
    if (CharaMini* chara = getChara()) chara->tapBegin(p);
    return true;
}

void MainLayer::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    if (!touchEnabled) return;
    if (EsaController* esa = getEsaController()) esa->tapEsa(touch->getLocation());
}

void MainLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

// --- progression

void MainLayer::callbackExpUp(int mark)
{
    if (mark == 0) return;
    if (mark == 1) {
        // The last unit used: the refill popup opens instead of the game going on.
        auto* refill = dynamic_cast<ExpLRecoverController*>(getChildByTag(TAG_EXPL_RECOVER));
        if (!refill || !refill->checkShowExpLRecoverPopup()) startGame();
        return;
    }
    startExpUpEvent(mark);
}

void MainLayer::startExpUpEvent(int mark)
{
    stopGame();
    progressionBusy = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(TIME_MARK_CHECK),
                                       engine::CallFunc::create([this, mark] {
                                           gaugeMark = mark;
                                           if (!checkStoryEvent()) {
                                               progressionBusy = false;
                                               startGame();
                                           }
                                       })));
}

bool MainLayer::checkStoryEvent()
{
    debugLog("[BugCheck]:[MainLayer::checkStoryEvent][init]");
    GameDM* dm = InitScene::store();
    const int limit = std::min(gaugeMark, STAGE_STORY_NUM);
    debugLog("[BugCheck]:[MainLayer::checkStoryEvent][100]");
    for (int i = 1; dm && i <= limit - 1; ++i) {
        if (dm->isUnlockStoryNowStage(i)) continue;
        const std::string n = std::to_string(i);
        debugLog("[BugCheck]:[MainLayer::checkStoryEvent][ストーリーあり]:1:[" + n + "]");
        showStoryStage(stage, i + 1);
        debugLog("[BugCheck]:[MainLayer::checkStoryEvent][ストーリーあり]:2:[" + n + "]");
        setDBUnlockStage(stage, i);
        debugLog("[BugCheck]:[MainLayer::checkStoryEvent][ストーリーあり]:3:[" + n + "]");
        progressionBusy = true;
        return true;
    }
    debugLog("[BugCheck]:[MainLayer::checkStoryEvent][200]");
    if (gaugeMark > STAGE_STORY_NUM) {
        debugLog("[BugCheck]:[MainLayer::checkStoryEvent][進化あり]");
        if (AudioEngineMN* s = InitScene::sound()) s->stopBgm();
        progressionBusy = true;
        checkEvolusion();
        return true;
    }
    debugLog("[BugCheck]:[MainLayer::checkStoryEvent][300]");
    return false;
}

void MainLayer::checkEvolusion()
{
    if (stage == STAGE_NORMAL) {
        if (STAGE_EX > 1) {
            showFork();
            return;
        }
        startEvolution(stage + 1);
        return;
    }
    if (stage > STAGE_NORMAL) {
        if (leaving) return;
        if (!TransScenes::isScreenRegistered(TransScenes::Screen::Ending)) {
            screenMissing("the ending");
            return;
        }
        leaving = true;
        removeCustomEvent();
        if (TransScenes* nav = InitScene::navigator()) nav->toEndingScene(stage - STAGE_NORMAL);
        return;
    }
    startEvolution(stage + 1);
}

void MainLayer::startEvolution(int newStage)
{
    progressionBusy = true;
    stage = std::clamp(newStage, 1, STAGE_ALL);
    if (GameDM* dm = InitScene::store()) {
        // The new stage and its empty gauge are saved together, so that a
        // kill during the flash never gives the new stage a full gauge.
        dm->setCharaStageNow(stage);
        dm->initUnlockStoryNowStage();
        dm->setExp(0);
        dm->saveMainData();
        dm->saveSubData();
    }
    if (EsaController* esa = getEsaController()) esa->updateStage(stage);
    AdController::hideBannerAd(0);
    setBGM();
    if (AudioEngineMN* s = InitScene::sound()) s->seEvolution();
    ParticleController::evolution(
        this, engine::Vec2(engine::Director::getInstance()->getVisibleSize().width / 2, 0));
    fadeInEffect();
}

void MainLayer::fadeInEffect()
{
    auto* flash = dynamic_cast<engine::LayerColor*>(getChildByTag(TAG_FLASH));
    if (!flash) {
        auto made = MMUI::createColorLayerFull(engine::Color4B(255, 255, 255, 255));
        if (!made) return;
        // The flash takes every touch: nothing under it may be pressed.
        auto swallow = engine::EventListenerTouchOneByOne::create();
        if (swallow) {
            swallow->setSwallowTouches(true);
            swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
            engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                swallow, made);
        }
        addChild(made, Z_FLASH, TAG_FLASH);
        flash = made.get();
    }
    flash->stopAllActions();
    flash->setOpacity(0);
    flash->runAction(engine::Sequence::create(
        engine::DelayTime::create(TIME_FLASH_WAIT), engine::FadeIn::create(TIME_FLASH_IN),
        engine::CallFunc::create([this] {
            if (CharaMini* chara = getChara()) chara->evolusion(stage);
            scheduleOnce([this](float dt) { replaceStage(dt); }, TIME_REPLACE_STAGE, "replaceStage");
        }),
        engine::DelayTime::create(TIME_FLASH_HOLD), engine::FadeOut::create(TIME_FLASH_OUT),
        engine::RemoveSelf::create()));
}

void MainLayer::replaceStage(float)
{
    if (BackLayer* back = getBackLayer(TAG_BACK)) back->replaceBg(BackLayer::TYPE_BACK, stage);
    if (BackLayer* front = getBackLayer(TAG_FRONT)) front->replaceBg(BackLayer::TYPE_FRONT, stage);
    if (ExpCounter* counter = getExpCounter()) counter->reset();
    gaugeMark = 0;
    showEvolusionPopup();
}

void MainLayer::showFork()
{
    if (getChildByTag(TAG_FORK)) return;
    RefPtr<ForkController> fork(new (std::nothrow) ForkController());
    if (!fork || !fork->init()) return;
    ForkController* raw = fork.get();
    fork->closeCallback = [this, raw](int chosen) {
        runClosing(raw, [this, chosen] { callbackFork(chosen); });
    };
    progressionBusy = true;
    addChild(fork, Z_FORK, TAG_FORK);
    fork->fadeinChara();
}

void MainLayer::callbackFork(int newStage)
{
    // Only the last normal stage branches, and only into an extra stage: a
    // second answer finds the heroine already on her new road.
    if (stage != STAGE_NORMAL || newStage <= STAGE_NORMAL || newStage > STAGE_NORMAL + STAGE_EX) return;
    startEvolution(newStage);
    setDBUnlockFork();
}

void MainLayer::showStoryOP()
{
    showStoryStage(0, 0);
}

void MainLayer::showStoryStage(int storyStage, int number)
{
    const StoryController::Type type =
        storyStage == 0 ? StoryController::TYPE_OP : StoryController::TYPE_STAGE;
    RefPtr<StoryController> story(new (std::nothrow) StoryController());
    if (!story || !story->init() || !story->init(type, storyStage, number)) return;
    StoryController* raw = story.get();
    story->closeCallback = [this, raw](int closed) {
        runClosing(raw, [this, closed] { callbackCloseStory(closed); });
    };
    progressionBusy = true;
    if (CharaMini* chara = getChara()) chara->hide();
    addChild(story, Z_STORY, TAG_STORY);
    story->startShow();
}

void MainLayer::callbackCloseStory(int type)
{
    if (CharaMini* chara = getChara()) chara->show();
    if (type == StoryController::TYPE_OP) {
        showStoryStage(stage, 1);
        return;
    }
    if (type != StoryController::TYPE_STAGE) return;
    GameDM* dm = InitScene::store();
    if (dm && !dm->isInitPlay(1)) {
        dm->setInitPlay(1, true);
        setDBUnlockStage(stage, 0);
        progressionBusy = false;
        showHelpPopup(true);
    } else {
        if (checkStoryEvent()) return;
        progressionBusy = false;
        if (gaugeMark != 0) {
            InitScene* root = InitScene::sharedInstance();
            if (root && root->random && root->random->randomBernoulliAtOnce(ODD_CLOSESTORY_INTERSTITIAL))
                AdController::showInterStitial(2);
            startGame();
        } else {
            checkReviewPopShow();
            setDBUnlockStage(stage, 0);
        }
    }
    playBGM();
}

void MainLayer::callbackEvolusionPopupClose(int)
{
    showStoryStage(stage, 1);
}

void MainLayer::setDBUnlockStage(int storyStage, int story)
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    // The experience that reached the story goes to disk first: a kill before
    // the story is recorded leaves a gauge whose mark opens it again at the
    // next start, never a recorded story with its experience lost.
    dm->saveSubData();
    if (!dm->isUnlockStory(storyStage, story)) {
        dm->setUnlockStory(storyStage, story, true);
        dm->setDataStoryNew(storyStage, story, true);
        dm->saveGameData();
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
    }
    dm->setUnlockStoryNowStage(story, true);
    dm->saveMainData();
}

void MainLayer::setDBUnlockFork()
{
    GameDM* dm = InitScene::store();
    if (!dm || dm->isUnlockFork()) return;
    dm->setUnlockFork(true);
    dm->setDataForkNew(true);
    dm->saveDataAll();
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
}

void MainLayer::checkReviewPopShow()
{
    if (stage != 1) {
        if (GameDM* dm = InitScene::store()) {
            dm->setEvolutionCount(dm->getEvolutionCount() + 1);
            dm->saveMainData();
        }
        AdController::showInterStitial(0);
    }
    startGame();
}

void MainLayer::setBGM()
{
    const std::string name = ParamLoader::getStageParam(kKindStageBgm, stage);
    stageBgmName = name.empty() ? std::string() : name + ".mp3";
}

void MainLayer::playBGM()
{
    if (stageBgmName.empty()) return;
    if (AudioEngineMN* s = InitScene::sound()) s->playBGMCV(stageBgmName, true);
}

// --- the hub

void MainLayer::initCustomEvent()
{
    using Handler = std::function<void(engine::EventCustom*)>;
    const std::vector<Handler> handlers = {
        [this](engine::EventCustom*) { startGame(); },
        [this](engine::EventCustom*) { stopGame(); },
        [this](engine::EventCustom*) { playBGM(); },
        [this](engine::EventCustom*) { startReadyBonus(); },
        [this](engine::EventCustom*) { showInterstitialClosePop(); },
        [this](engine::EventCustom*) { showHelpPopup(false); },
        [this](engine::EventCustom*) { showSettingPopup(); },
        [this](engine::EventCustom*) { showScPopup(); },
        [this](engine::EventCustom*) { menuEventExpLarge(); },
        [this](engine::EventCustom*) {
            if (GameDM* dm = InitScene::store()) dm->saveSubData();
            showItemPopup();
        },
        [this](engine::EventCustom*) {
            if (GameDM* dm = InitScene::store()) dm->saveSubData();
            showDatabookPopup();
        },
        [this](engine::EventCustom*) { menuEventDebug(); },
        [this](engine::EventCustom*) { showHelpPopup(false); },
        [this](engine::EventCustom*) { showItemPopup(); },
        [this](engine::EventCustom*) { showShopPopup(); },
        [this](engine::EventCustom* e) {
            showGetPopup(requestItem(e, 0), requestItem(e, 1), requestItem(e, 2));
        },
        [this](engine::EventCustom* e) {
            showUnlockPopup(requestItem(e, 0), requestItem(e, 1), requestItem(e, 2));
        },
        [this](engine::EventCustom* e) { showUnlockResultPopup(requestItem(e, 0), requestItem(e, 1)); },
        [this](engine::EventCustom*) {
            if (AdController::checkShowNative()) showOwnInstPopup();
        },
        [this](engine::EventCustom*) { showSeriesWebPopup(); },
        [this](engine::EventCustom* e) { showLoginBonusPopup(requestItem(e, 0)); },
        [this](engine::EventCustom* e) { showLoginBonusResultPopup(requestItem(e, 0)); },
        [this](engine::EventCustom*) { checkLoginManagerEvent(); },
        [this](engine::EventCustom*) { transDressSceneEvent(); },
        [this](engine::EventCustom*) { transGachaSceneEvent(); },
        [this](engine::EventCustom* e) {
            transDatabookSceneEvent(requestItem(e, 0), requestItem(e, 1), requestItem(e, 2));
        },
    };
    removeCustomEvent();
    const std::vector<std::string>& names = customEventNames();
    for (size_t i = 0; i < names.size() && i < handlers.size(); ++i)
        customListeners_.add(names[i], handlers[i]);
}

void MainLayer::removeCustomEvent()
{
    // Only this screen's own listeners go: the next screen may already
    // listen to the same names.
    customListeners_.clear();
}

void MainLayer::menuEventExpLarge()
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_EXP_COUNTER_ADD_SP);
    stopGame();
    if (StoryImage* image = getStoryImage()) image->show(stage);
}

void MainLayer::menuEventDebug()
{
    // Whoever sends the request, the debug menu stays out of builds without its button.
    if (!DEBUG_BTN_MAIN) return;
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Debug)) {
        screenMissing("the debug menu");
        return;
    }
    if (!beginLeaving()) return;
    if (TransScenes* nav = InitScene::navigator()) nav->toDebugScene();
    AdController::hideBannerAd(0);
}

void MainLayer::showInterstitialClosePop()
{
    InitScene* root = InitScene::sharedInstance();
    if (!root || !root->random || !root->random->randomBernoulliAtOnce(ODD_CLOSEPOP_INTERSTITIAL)) return;
    if (AdController::checkShowNative()) AdController::showInterStitial(1);
}

void MainLayer::closePopupGeneral(int result)
{
    if (result < 1) return;
    if (result == 2) showInterstitialClosePop();
    startGame();
}

void MainLayer::closePopupWithEvolusion(int)
{
    if (auto* pop = dynamic_cast<EvolutionPop*>(getChildByTag(TAG_POP_EVOLUTION))) pop->closePopupForce();
}

void MainLayer::closeItemPopup(int result)
{
    switch (result) {
    case 3: startReadyBonus(); break;
    case 2: showShopPopup(); break;
    case 1:
        showInterstitialClosePop();
        startGame();
        break;
    default: break;
    }
}

void MainLayer::closeHelpCallback(bool automatic)
{
    if (automatic) {
        // The first play's help pager: the first login bonus follows it.
        if (const int day = checkLoginManager(); day > 0) showLoginBonusPopup(day);
    } else {
        showInterstitialClosePop();
    }
    startGame();
}

void MainLayer::closeUnlockPopup(int type, int key, int index)
{
    if (type == 0 && key > 0) showUnlockResultPopup(key, index);
}

void MainLayer::closeUnlockResultPopup(int key, int index)
{
    if (key <= 0) return;
    if (auto* book = dynamic_cast<DatabookPopup*>(getChildByTag(TAG_POP_DATABOOK)))
        book->unlockStory(key, index);
}

void MainLayer::checkLoginManagerEvent()
{
    if (const int day = checkLoginManager(); day > 0) showLoginBonusPopup(day);
}

int MainLayer::checkLoginManager()
{
    auto* login = dynamic_cast<LoginManager*>(getChildByTag(TAG_LOGIN));
    if (!login) return 0;
    // A calendar that is up grants its day when its result shows; until then
    // the day is still due, and a second calendar would offer it again.
    if (dynamic_cast<LoginBonusPop*>(getChildByTag(TAG_POP_LOGIN))) return 0;
    return login->checkLogin();
}

void MainLayer::transDressSceneEvent()
{
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Dress)) {
        screenMissing("the dress-up screen");
        return;
    }
    if (!beginLeaving()) return;
    if (TransScenes* nav = InitScene::navigator()) nav->toDressScene();
}

void MainLayer::transGachaSceneEvent()
{
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Gacha)) {
        screenMissing("the gacha");
        return;
    }
    if (!beginLeaving()) return;
    if (TransScenes* nav = InitScene::navigator()) nav->toGachaScene();
}

void MainLayer::transDatabookSceneEvent(int type, int bookStage, int number)
{
    // The replay is pushed over this screen and pops back to it, so the
    // listeners stay.
    if (!TransScenes::isScreenRegistered(TransScenes::Screen::Databook)) {
        screenMissing("the collection-book replay");
        return;
    }
    if (TransScenes* nav = InitScene::navigator()) nav->toDatabookScene(type, bookStage, number);
}

bool MainLayer::beginLeaving()
{
    if (leaving) return false;
    leaving = true;
    stopGame();
    removeCustomEvent();
    return true;
}

// --- popup openers

void MainLayer::addPopup(engine::Node* popup, int tag, int z)
{
    addChild(popup, z, tag);
}

void MainLayer::runClosing(engine::Node* node, const std::function<void()>& callback)
{
    RefPtr<engine::Node> keep(node);
    engine::Node* outer = closingNode_;
    closingNode_ = node;
    callback();
    closingNode_ = outer;
}

void MainLayer::showHelpPopup(bool automatic)
{
    stopGame();
    RefPtr<HelpPop> help(new (std::nothrow) HelpPop());
    if (!help || !help->init()) {
        startGame();
        return;
    }
    help->init(automatic);
    HelpPop* raw = help.get();
    help->closeCallback = [this, raw](bool first) {
        runClosing(raw, [this, first] { closeHelpCallback(first); });
    };
    addPopup(help, TAG_POP_HELP, Z_POP);
}

void MainLayer::showEvolusionPopup()
{
    if (auto* open = dynamic_cast<EvolutionPop*>(getChildByTag(TAG_POP_EVOLUTION))) {
        open->startShowPopup();
        return;
    }
    RefPtr<EvolutionPop> pop(new (std::nothrow) EvolutionPop());
    if (!pop || !pop->init()) {
        callbackEvolusionPopupClose(1);
        return;
    }
    pop->init(stage);
    EvolutionPop* raw = pop.get();
    pop->closeCallback = [this, raw](int r) {
        runClosing(raw, [this, r] { callbackEvolusionPopupClose(r); });
    };
    addPopup(pop, TAG_POP_EVOLUTION, Z_POP);
    pop->startShowPopup();
}

void MainLayer::showGetPopup(int item, int scene, int kind)
{
    RefPtr<GetPop> pop(new (std::nothrow) GetPop());
    if (!pop || !pop->init()) return;
    pop->init(item, scene);
    GetPop* raw = pop.get();
    if (kind == 1)
        pop->closeCallback = [this, raw](int r) { runClosing(raw, [this, r] { closePopupGeneral(r); }); };
    else if (kind == 2)
        pop->closeCallback = [this, raw](int r) {
            runClosing(raw, [this, r] { closePopupWithEvolusion(r); });
        };
    addPopup(pop, TAG_POP_GET, Z_POP_TOP);
    pop->startShowPopup();
}

// Opens (or shows again) the popup at tag, closing through closePopupGeneral.
template <class Popup> Popup* MainLayer::openGeneralPopup(int tag, int z, bool reuse, bool show)
{
    stopGame();
    if (reuse) {
        if (auto* open = dynamic_cast<Popup*>(getChildByTag(tag)); open && !open->isClosing()) {
            open->startShowPopup();
            return nullptr;
        }
    }
    RefPtr<Popup> pop(new (std::nothrow) Popup());
    if (!pop || !pop->init()) {
        startGame();
        return nullptr;
    }
    Popup* raw = pop.get();
    pop->closeCallback = [this, raw](int r) { runClosing(raw, [this, r] { closePopupGeneral(r); }); };
    addPopup(pop, tag, z);
    if (show) pop->startShowPopup();
    return raw;
}

void MainLayer::showSettingPopup()
{
    openGeneralPopup<SettingPop>(TAG_POP_SETTING, Z_POP, true, true);
}

void MainLayer::showScPopup()
{
    openGeneralPopup<UpdateInfoPopup>(TAG_POP_SC, Z_POP, true, true);
}

void MainLayer::showItemPopup()
{
    if (auto* open = dynamic_cast<ItemPop*>(getChildByTag(TAG_POP_ITEM)); open && !open->isClosing()) {
        open->startShowPopup();
        return;
    }
    stopGame();
    RefPtr<ItemPop> pop(new (std::nothrow) ItemPop());
    if (!pop || !pop->init()) {
        startGame();
        return;
    }
    ItemPop* raw = pop.get();
    pop->callback = [this, raw](int r) { runClosing(raw, [this, r] { closeItemPopup(r); }); };
    addPopup(pop, TAG_POP_ITEM, Z_POP);
    pop->startShowPopup();
}

void MainLayer::showDatabookPopup()
{
    stopGame();
    if (auto* open = dynamic_cast<DatabookPopup*>(getChildByTag(TAG_POP_DATABOOK))) {
        open->startShowPopup();
        return;
    }
    RefPtr<DatabookPopup> book(new (std::nothrow) DatabookPopup());
    if (!book || !book->init()) {
        startGame();
        return;
    }
    DatabookPopup* raw = book.get();
    book->closeCallback = [this, raw](int r) { runClosing(raw, [this, r] { closePopupGeneral(r); }); };
    addPopup(book, TAG_POP_DATABOOK, Z_POP);
    book->startShowPopup();
}

void MainLayer::showShopPopup()
{
    stopGame();
    if (auto* open = dynamic_cast<ShopPopup*>(getChildByTag(TAG_POP_SHOP)); open && !open->isClosing()) {
        open->startShowPopup();
        return;
    }
    RefPtr<ShopPopup> shop(new (std::nothrow) ShopPopup());
    if (!shop || !shop->init()) {
        startGame();
        return;
    }
    ShopPopup* raw = shop.get();
    shop->closeCallback = [this, raw](int r) { runClosing(raw, [this, r] { closePopupGeneral(r); }); };
    addPopup(shop, TAG_POP_SHOP, Z_POP);
    shop->startShowPopup();
}

void MainLayer::showUnlockPopup(int type, int key, int index)
{
    // One purchase at a time: a second request while one is open is dropped.
    if (auto* open = dynamic_cast<MMBasePopup*>(getChildByTag(TAG_POP_UNLOCK)); open && !open->isClosing())
        return;
    RefPtr<MedalUnlockPop> pop(new (std::nothrow) MedalUnlockPop());
    if (!pop || !pop->init()) return;
    pop->init(type, key, index);
    MedalUnlockPop* raw = pop.get();
    pop->unlockCallback = [this, raw](int t, int k, int i) {
        runClosing(raw, [this, t, k, i] { closeUnlockPopup(t, k, i); });
    };
    addPopup(pop, TAG_POP_UNLOCK, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::showUnlockResultPopup(int key, int index)
{
    RefPtr<UnlockResultPop> pop(new (std::nothrow) UnlockResultPop());
    if (!pop || !pop->init()) return;
    pop->init(key, index);
    UnlockResultPop* raw = pop.get();
    pop->closeCallback = [this, raw](int k, int i) {
        runClosing(raw, [this, k, i] { closeUnlockResultPopup(k, i); });
    };
    addPopup(pop, TAG_POP_UNLOCK_RESULT, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::showLoginBonusPopup(int day)
{
    stopGame();
    RefPtr<LoginBonusPop> pop(new (std::nothrow) LoginBonusPop());
    if (!pop || !pop->init()) {
        startGame();
        return;
    }
    pop->init(day);
    // No close callback: the calendar reports through its result request.
    addPopup(pop, TAG_POP_LOGIN, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::showLoginBonusResultPopup(int day)
{
    stopGame();
    RefPtr<LoginBonusResultPop> pop(new (std::nothrow) LoginBonusResultPop());
    if (!pop || !pop->init()) {
        startGame();
        return;
    }
    pop->init(day);
    LoginBonusResultPop* raw = pop.get();
    pop->closeCallback = [this, raw](int r) { runClosing(raw, [this, r] { closePopupGeneral(r); }); };
    addPopup(pop, TAG_POP_LOGIN, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::showSeriesWebPopup()
{
    openGeneralPopup<SeriesWebPopup>(TAG_POP_SERIES_WEB, Z_POP_TOP, true, true);
}

void MainLayer::showOwnInstPopup()
{
    // The house ad closes with 0, which alone would leave the game stopped
    // with nothing left to start it again.
    if (OwnInstPop* pop = openGeneralPopup<OwnInstPop>(TAG_POP_OWN_INST, Z_POP_TOP, false, true))
        pop->closeCallback = [this, pop](int r) {
            runClosing(pop, [this, r] { closePopupGeneral(std::max(r, 1)); });
        };
}

void MainLayer::showOwnAdPopup()
{
    // The page shows the popup once it has loaded.
    openGeneralPopup<OwnAdPop>(TAG_POP_OWN_AD, Z_POP_TOP, false, false);
}

void MainLayer::showReviewPopup()
{
    stopGame();
    if (auto* open = dynamic_cast<ReviewPopup*>(getChildByTag(TAG_POP_REVIEW)); open && !open->isClosing()) {
        open->startShowPopup();
        return;
    }
    RefPtr<ReviewPopup> pop(new (std::nothrow) ReviewPopup());
    if (!pop || !pop->init()) {
        startGame();
        return;
    }
    ReviewPopup* raw = pop.get();
    pop->resultCallback = [this, raw](ReviewPopup* p, bool reviewed) {
        runClosing(raw, [this, p, reviewed] { closeReviewPopup(p, reviewed); });
    };
    addPopup(pop, TAG_POP_REVIEW, Z_POP_TOP);
    pop->startShowPopup();
}

void MainLayer::closeReviewPopup(ReviewPopup*, bool reviewed)
{
    if (!reviewed) AdController::showInterStitial(0);
    startGame();
}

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
    auto bonus = makeNode<BonusLayer>();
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
    if (readyDone)
        setDeviceShake();
    else
        endBonus();
}

void MainLayer::setDeviceShake()
{
    if (getChildByTag(TAG_DEVICE_SHAKE)) return;
    auto shake = makeNode<MMDeviceShake>();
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
    if (engine::Node* shake = getChildByTag(TAG_DEVICE_SHAKE)) shake->removeFromParentAndCleanup(true);
    if (UpperMenu* upper = getUpperMenu()) upper->setVisible(true);
    if (MenuLayer* menu = getMenu()) menu->setMenuVisible(true);
    if (ExpCounter* counter = getExpCounter()) counter->setVisible(true);
    if (EsaController* esa = getEsaController()) esa->saveDB();
    playBGM();
    startGame();
    if constexpr (DEBUG_SHOW_SHAKE_COUNT) {
        if (engine::Node* box = getChildByTag(TAG_SHAKE_BOX)) box->removeFromParentAndCleanup(true);
        if (engine::Node* label = getChildByTag(TAG_SHAKE_LABEL)) label->removeFromParentAndCleanup(true);
    }
}

// --- helpers

void MainLayer::screenMissing(const std::string& what)
{
    if (missingLogged_.insert(what).second) engine::Log::warn(kLogTag, "no screen is registered for " + what);
}

void MainLayer::debugLog(const std::string& line)
{
    if (GameDM* dm = InitScene::store()) {
        dm->addDebugLog(line);
        dm->saveDebugData();
    }
}
