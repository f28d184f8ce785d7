/*
 * Takes one ending from its story to the next screen and keeps the saved run consistent on the
 * way. Control runs through callbacks: the story's close starts the picture fade, the end of the
 * fade writes the records and only then arms the tap, and each popup's close opens the next step.
 * The static helpers change only the store's values and leave saving to their callers, so the
 * scene and checkClearPending share the same rules. One-shot flags guard the steps, because a
 * close or a tap may arrive more than once.
 */
#include "game/story/EndingController.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTint.h"
#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/NadeNadePop.h"
#include "game/story/ClearGetPop.h"
#include "game/story/LeadClearPopup.h"
#include "game/story/StoryController.h"
#include "game/toolkit/MMUI.h"

#include <algorithm>
#include <vector>

using engine::RefPtr;
using engine::Vec2;

namespace {

// Endings count from 1 while their records are indexed n - 1, so this one is stored at index
// MAX_ENDING, just past the range that decideResult checks.
constexpr int kTrueEnding = MAX_ENDING + 1;

} // namespace

// --- the records, shared with a main screen that settles a killed ending

TransScenes::ScreenFactory EndingController::screenFactory()
{
    TransScenes::ScreenFactory factory;
    factory.build = [](int n, int, int) -> RefPtr<engine::Node> {
        RefPtr<EndingController> layer = engine::makeRef<EndingController>();
        if (!layer || !layer->init(n)) return {};
        return layer;
    };
    // The story starts here and not in build, so the layer exists without a running story until
    // the navigator calls this.
    factory.afterMove = [](engine::Node* layer, int n, int, int) {
        if (auto* ending = dynamic_cast<EndingController*>(layer)) ending->showStoryEnd(n);
    };
    return factory;
}

// The row number in the dress table is also the outfit's index in the store, so the order of the
// rows matters to saved data. Rows already unlocked are skipped, which keeps a repeated call from
// marking an old outfit as new again.
void EndingController::releaseDress(GameDM& dm, int n)
{
    const int kind = n == kTrueEnding ? DRESS_UNLOCK_TRUE_ENDING : DRESS_UNLOCK_ENDING;
    const std::vector<ParamLoader::KEY_DRESS_PARAM> dresses = ParamLoader::getDressParamAll();
    for (int d = 0; d < static_cast<int>(dresses.size()); ++d) {
        if (dresses[d].unlockType != kind || dm.isDressUnlock(DRESS_CHARA, d)) continue;
        dm.setDressUnlock(DRESS_CHARA, d, true);
        dm.setDressUnlockNew(DRESS_CHARA, d, true);
    }
}

void EndingController::recordEnding(GameDM& dm, int n)
{
    // Replaying an ending already seen must not bring its new mark back, so both flags are set
    // only on the first record.
    if (!dm.isCharaComplete(n - 1)) {
        dm.setCharaComplete(n - 1, true);
        dm.setDataCompleteNew(n - 1, true);
    }
    // Every time, not only on the first record: an outfit added to the
    // table later, or a release lost to a kill, is still handed out.
    releaseDress(dm, n);
}

// Changes values in memory only; the caller has to save. The mark is set together with the reset,
// so a saved reset carries the number of the ending still to be paid.
void EndingController::resetRun(GameDM& dm, int n)
{
    dm.setCharaStageNow(1);
    dm.setExp(0);
    dm.initUnlockStoryNowStage();
    dm.setClearPending(n);
}

// Ending n must be recorded before this is asked, otherwise the last missing ending would still
// count as unseen and give RESULT_CLEAR. The true ending is answered first: by then the normal
// endings may all be complete, and the loop would send it to itself again.
int EndingController::decideResult(const GameDM& dm, int n)
{
    if (n == kTrueEnding) return RESULT_TRUE_CLEAR;
    for (int e = 0; e < MAX_ENDING; ++e)
        if (!dm.isCharaComplete(e)) return RESULT_CLEAR;
    return RESULT_TRUE_ENDING;
}

bool EndingController::checkClearPending()
{
    GameDM* dm = InitScene::store();
    if (!dm) return false;
    const int pending = dm->getClearPending();
    // Both other kinds of mark return true in the end: a positive one is settled first,
    // PENDING_OPENING goes straight to being cleared.
    if (pending == PENDING_NONE) return false;
    if (pending > 0) {
        // The game went away between the reset and the reward: finish that
        // ending here, in the order the ending scene saves it.
        recordEnding(*dm, pending);
        // Writes the same pending number again, so a kill before the reward below leaves the mark
        // in place and the next main screen repeats the whole settlement. Repeating is harmless,
        // since recording and resetting give the same values twice.
        resetRun(*dm, pending);
        dm->saveMainData();
        dm->saveGameData();
        ClearGetPop::grantClearReward(*dm);
    }
    // Cleared last, after the reward, because this mark is what tells a later main screen that
    // something is still open.
    dm->setClearPending(PENDING_NONE);
    dm->saveSubData();
    return true;
}

// --- the scene

EndingController::EndingController() = default;
EndingController::~EndingController() = default;

bool EndingController::init()
{
    if (!MMBaseLayer::init()) return false;
    initTouch();
    return true;
}

bool EndingController::init(int n)
{
    // The ending number is forced into 1..kTrueEnding, so the record index endingNo - 1 stays
    // within 0..MAX_ENDING.
    endingNo = std::clamp(n, 1, kTrueEnding);
    initImage();
    return true;
}

void EndingController::initImage()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    auto image = MMUI::createSprite(TextFormat::fill("end_%02d.png", endingNo),
                                    Vec2(vs.width / 2, vs.height / 2), Vec2(0.5f, 0.5f));
    if (!image) return;
    // Starts invisible and stays behind the story, which has the higher z; fadeInImage brings it
    // up.
    image->setOpacity(0);
    addChild(image, Z_IMAGE, TAG_IMAGE);
}

void EndingController::initBackLayer() {}

// Plays the ending's story on top of the picture. Its close callback is set before startShow, so a
// story that ends at once is still heard.
void EndingController::showStoryEnd(int n)
{
    RefPtr<StoryController> story = engine::makeRef<StoryController>();
    if (!story || !story->init(StoryController::TYPE_END, 0, n)) {
        // Without its story the ending still ends.
        callbackCloseStory(StoryController::TYPE_END);
        return;
    }
    story->closeCallback = [this](int type) { callbackCloseStory(type); };
    addChild(story, Z_STORY, TAG_STORY);
    story->startShow();
}

void EndingController::callbackCloseStory(int)
{
    fadeInImage();
}

void EndingController::fadeInImage()
{
    // A second close report would otherwise run the records again and arm a second tap.
    if (isImageShown) return;
    isImageShown = true;
    engine::Node* image = getChildByTag(TAG_IMAGE);
    // Records first, touch second: a tap reads clearResult, which checkStageReset decides. The
    // same step serves both paths below.
    auto arm = engine::CallFunc::create([this] {
        checkStageReset();
        isTouchEnabled = true;
    });
    if (!image) {
        // Without a picture the layer itself waits the same 3 + 2 = 5 seconds, so the records and
        // the tap come at the usual moment.
        runAction(engine::Sequence::create(engine::DelayTime::create(SEC_IMAGE_FADE + SEC_IMAGE_HOLD), arm));
        return;
    }
    image->runAction(engine::Sequence::create(engine::FadeIn::create(SEC_IMAGE_FADE),
                                              engine::DelayTime::create(SEC_IMAGE_HOLD), arm));
}

bool EndingController::onTouchBegan(engine::Touch*, engine::Event*)
{
    if (!isTouchEnabled) return false;
    // Disarmed before branching, so one tap leads to exactly one road.
    isTouchEnabled = false;
    if (clearResult == RESULT_TRUE_ENDING)
        transRealEndingScene();
    else
        showGetPop();
    return true;
}

// --- records

void EndingController::setDBUnlock()
{
    if (GameDM* dm = InitScene::store()) recordEnding(*dm, endingNo);
}

void EndingController::setUnlockDress()
{
    if (GameDM* dm = InitScene::store()) releaseDress(*dm, endingNo);
}

void EndingController::setDBClearReset()
{
    if (GameDM* dm = InitScene::store()) resetRun(*dm, endingNo);
}

// The order is fixed: record this ending, decide with it included, then reset or not. With no
// store nothing is written and clearResult keeps its initial RESULT_CLEAR.
void EndingController::checkStageReset()
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    setDBUnlock();
    clearResult = decideResult(*dm, endingNo);
    // No reset and no reward mark on this road: the run is closed by the second ending scene,
    // which gets RESULT_TRUE_CLEAR and falls through to the reset below.
    if (clearResult == RESULT_TRUE_ENDING) {
        updateDB();
        return;
    }
    setDBClearReset();
    // The sub map holds the reward owed: once it is on disk a main screen
    // can finish everything else, so it is written first.
    dm->saveSubData();
    dm->saveMainData();
    dm->saveGameData();
}

void EndingController::updateDB()
{
    if (GameDM* dm = InitScene::store()) dm->saveDataAll();
}

// --- the reward chain

void EndingController::showGetPop()
{
    if (isGetPopShown) return;
    isGetPopShown = true;
    RefPtr<ClearGetPop> pop = engine::makeRef<ClearGetPop>();
    // A popup that cannot be made counts as closed, so the chain still reaches the main screen.
    if (!pop) {
        closeGetPop(0);
        return;
    }
    pop->closeCallback = [this](int r) { closeGetPop(r); };
    addChild(pop, Z_POP, TAG_GET_POP);
    pop->startShowPopup();
}

void EndingController::closeGetPop(int)
{
    showNadeNadePop();
}

void EndingController::showNadeNadePop()
{
    // The reward's close may be reported twice; the petting result opens once.
    if (isNadeNadePopShown) return;
    isNadeNadePopShown = true;
    RefPtr<NadeNadePop> pop = engine::makeRef<NadeNadePop>();
    if (!pop) {
        closeNadeNadePop(0);
        return;
    }
    pop->closeCallback = [this](int r) { closeNadeNadePop(r); };
    addChild(pop, Z_POP, TAG_NADENADE_POP);
    pop->startShowPopup();
}

// The last link of the chain; the popup's result does not matter here.
void EndingController::closeNadeNadePop(int)
{
    transMainScene();
}

void EndingController::showLeadClearPop()
{
    RefPtr<LeadClearPopup> pop = engine::makeRef<LeadClearPopup>();
    if (!pop) return;
    pop->closeCallback = [this](int r) { closeLeadClearPop(r); };
    addChild(pop, Z_POP, TAG_LEAD_CLEAR_POP);
    pop->startShowPopup();
}

void EndingController::closeLeadClearPop(int)
{
    showGetPop();
}

void EndingController::transRealEndingScene()
{
    if (isLeaving) return;
    isLeaving = true;
    if (TransScenes* nav = InitScene::navigator()) nav->toEndingScene(kTrueEnding);
}

void EndingController::transMainScene()
{
    // Shares isLeaving with transRealEndingScene, so whichever transition comes first is the only
    // one requested.
    if (isLeaving) return;
    isLeaving = true;
    if (TransScenes* nav = InitScene::navigator()) nav->toMainSceneFromEnding();
}
