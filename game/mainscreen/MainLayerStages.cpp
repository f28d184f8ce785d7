// The main screen's stage progression: what the gauge's marks lead to (the
// stage's stories, the evolution, the branching question, the hand-over to
// the ending), what each step saves, and the stage's music.
#include "game/mainscreen/MainLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTint.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/mainscreen/BackLayer.h"
#include "game/mainscreen/CharaMini.h"
#include "game/mainscreen/EsaController.h"
#include "game/mainscreen/ExpCounter.h"
#include "game/mainscreen/ExpLRecoverController.h"
#include "game/story/ForkController.h"
#include "game/story/StoryController.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using engine::RefPtr;

namespace {

// Stage-table kind of the stage music.
constexpr int kKindStageBgm = 12;

} // namespace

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
        // What the evolution owes the new stage (its first story, the story's
        // record, the evolution count) is owed from this save on, whatever
        // ends the game before the story has closed.
        dm->setFirstStoryOwed(stage);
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
    RefPtr<ForkController> fork = engine::makeRef<ForkController>();
    if (!fork) return;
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
    RefPtr<StoryController> story = engine::makeRef<StoryController>();
    if (!story || !story->init(type, storyStage, number)) return;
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
            // The evolution count goes to disk in the one save that records
            // the story and clears what was owed: a kill before it owes them
            // all again, one after it owes nothing.
            if (stage != 1 && dm) dm->setEvolutionCount(dm->getEvolutionCount() + 1);
            if (dm) dm->setFirstStoryOwed(0);
            setDBUnlockStage(stage, 0);
            checkReviewPopShow();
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

// The evolution count itself is added with the story's record (above).
void MainLayer::checkReviewPopShow()
{
    if (stage != 1) AdController::showInterStitial(0);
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
