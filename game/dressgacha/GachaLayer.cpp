/*
 * Runs a gacha play from the tap to the popup as a chain of callbacks steered by phase. The play
 * button reports a play to playCallback, which draws and saves the prize and starts the machine;
 * the machine's end report starts a scheduled countdown, and that opens the result popup. Closing
 * the popup leads back to idle, while a video started from it returns through the play button as a
 * new playCallback. The prize lives in drawnPrize, which the steps after the draw only read.
 */
#include "game/dressgacha/GachaLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"

#include "game/dressgacha/GachaMachine.h"
#include "game/dressgacha/GachaPlayButton.h"
#include "game/dressgacha/GachaResultPop.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TransScenes.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kTag = "gacha";
// The countdown is scheduled under this key so that revealStepAction can stop it by name.
constexpr const char* kRevealKey = "GachaLayer.reveal";
// The gacha's own stream of the random source.
constexpr int kPrizeStream = 0;
// Weights act as percentages only when they add up to 100, since the draw range is fixed and not
// scaled to their sum.
constexpr float kDrawMin = 0.0f;
constexpr float kDrawMax = 100.0f;

bool debugEven()
{
    GameDM* dm = InitScene::store();
    return dm && dm->debugGachaEven;
}

} // namespace

const std::vector<float>& GachaLayer::evenWeightSums()
{
    // Each of the first five rows gets a fifth of the range, whatever weights the table holds.
    static const std::vector<float> sums = {20, 40, 60, 80, 100};
    return sums;
}

GachaLayer::GachaLayer() = default;
GachaLayer::~GachaLayer() = default;

bool GachaLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    initBackLayer();
    initMenu();
    initMachine();
    restartRoom();
    return true;
}

void GachaLayer::initBackLayer()
{
    setBackLayer(IMG_BACK, -1, Z_BACK, false, 1.0f);
}

void GachaLayer::initMenu()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    if (auto back = MMUI::createButtonReturn(Vec2(vs.width / 2 + RETURN_X, vs.height / 2 + RETURN_Y))) {
        back->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) returnAction();
        });
        addChild(back, Z_MENU, TAG_RETURN);
    }
    RefPtr<GachaPlayButton> play = engine::makeRef<GachaPlayButton>();
    if (!play) return;
    // The layer and the play button call each other: plays are reported here, and the button asks
    // canPlay before it spends anything.
    play->playCallback = [this](bool start) { playCallback(start); };
    play->canPlayCallback = [this] { return canPlay(); };
    addChild(play, Z_MENU, TAG_PLAY_BUTTON);
}

void GachaLayer::initMachine()
{
    RefPtr<GachaMachine> machine = engine::makeRef<GachaMachine>();
    if (!machine) return;
    machine->endCallback = [this] { endMachineAction(); };
    addChild(machine, Z_MACHINE, TAG_MACHINE);
}

GachaMachine* GachaLayer::getMachine() const
{
    return dynamic_cast<GachaMachine*>(getChildByTag(TAG_MACHINE));
}

GachaPlayButton* GachaLayer::getPlayButton() const
{
    return dynamic_cast<GachaPlayButton*>(getChildByTag(TAG_PLAY_BUTTON));
}

Button* GachaLayer::getReturnButton() const
{
    return dynamic_cast<Button*>(getChildByTag(TAG_RETURN));
}

Vec2 GachaLayer::effectPoint() const
{
    const Size vs = Director::getInstance()->getVisibleSize();
    return Vec2(vs.width / 2, vs.height / 2 + EFFECT_Y);
}

void GachaLayer::restartRoom()
{
    // Removed first because showIdle can run while the room effect is still there, for example
    // after an unpaid video started from idle; a second one must not be added on top.
    ParticleController::removeGachaRoom(this);
    const Size vs = Director::getInstance()->getVisibleSize();
    ParticleController::gachaRoom(this, Vec2(vs.width / 2, vs.height / 2), Z_ROOM);
}

// --- plays

bool GachaLayer::canPlay() const
{
    // PHASE_MOVIE has to pass, or a watched video started from the popup could not pay its play.
    if (leaving || (phase != PHASE_IDLE && phase != PHASE_MOVIE)) return false;
    return isDrawable(ParamLoader::getGachaParam(), debugEven());
}

void GachaLayer::playCallback(bool start)
{
    if (AudioEngineMN* s = InitScene::sound()) s->seButton();
    if (!start) {
        // A video that did not pay out lands here, perhaps with the menu still hidden from the
        // play before, so the idle screen is put back.
        showIdle();
        return;
    }
    if (!canPlay()) {
        // The play button asks first; a play that slips through anyway is
        // not shown, and nothing is credited for it.
        engine::Log::warn(kTag, "a play was refused: the gacha is busy or has no prize table");
        return;
    }
    // The prize is drawn and saved now, with the play just spent; what
    // follows only shows it.
    drawnPrize = getGachaResult();
    // The play button has already changed the play record in memory, so this save writes the spent
    // play and its prize together. Moving it behind the animation would let a kill lose the prize.
    saveResult(drawnPrize.itemType, drawnPrize.count);
    // Set before the machine starts, because endMachineAction drops any report that comes outside
    // PHASE_PLAY.
    phase = PHASE_PLAY;
    setMenuVisible(false);
    startMachineAction();
    ParticleController::removeGachaRoom(this);
    // Without a machine there is no shake to wait for.
    if (!getMachine()) endMachineAction();
}

void GachaLayer::endMachineAction()
{
    if (phase != PHASE_PLAY) return;
    // Effect 5 is shown right here, so the first scheduled step, 2 seconds later, has to look at
    // 4.
    revealStep = REVEAL_FIRST - 1;
    ParticleController::gacha(this, effectPoint(), Z_EFFECT, REVEAL_FIRST);
    schedule([this](float) { revealStepAction(); }, SEC_REVEAL_STEP, kRevealKey);
}

// Each step replaces the shown effect by the next lower one until the prize's rank has been shown.
// With rank 3, effect 5 shows at 0 s, 4 at 2 s and 3 at 4 s; at 6 s revealStep is 2, below the
// rank, and the popup opens. With rank 5 the popup opens at the first step.
void GachaLayer::revealStepAction()
{
    removeGachaEffect();
    const int a = revealStep;
    // The reveal counts down to a rank it can show.
    const int rank = std::clamp(drawnPrize.rank, GACHA_RANK_MIN, GACHA_RANK_MAX);
    if (a < rank) {
        unschedule(kRevealKey);
        // A negative count is shown as 0, in line with saveResult, which pays nothing for it.
        showResultPop(drawnPrize.itemType, std::max(drawnPrize.count, 0));
        return;
    }
    revealStep = a - 1;
    ParticleController::gacha(this, effectPoint(), Z_EFFECT, a);
}

// --- the draw

std::vector<float> GachaLayer::weightSums(const std::vector<ParamLoader::KEY_GACHA_PARAM>& rows)
{
    // Running sums turn the weights into upper bounds: 50, 30, 20 becomes 50, 80, 100, one entry
    // per row in table order, so an index into the sums is also a row index.
    std::vector<float> sums;
    float sum = 0;
    for (const auto& row : rows) {
        sum += row.weight;
        sums.push_back(sum);
    }
    return sums;
}

int GachaLayer::findPrizeIndex(const std::vector<float>& sums, float r)
{
    if (sums.empty()) return -1;
    // The bound belongs to its own row: with sums 20, 40, 60, 80, 100, r = 40 gives index 1 and r
    // = 40.5 gives index 2.
    for (size_t k = 0; k < sums.size(); ++k)
        if (r <= sums[k]) return static_cast<int>(k);
    // When the sums end below r, the last row takes the rest: with a total of 90, r = 95 still
    // draws it.
    return static_cast<int>(sums.size()) - 1;
}

bool GachaLayer::isDrawable(const std::vector<ParamLoader::KEY_GACHA_PARAM>& rows, bool even)
{
    if (rows.empty()) return false;
    // The even draw can return index 4, so it needs at least five rows; with fewer, that index
    // could point past the table.
    return !even || rows.size() >= evenWeightSums().size();
}

ParamLoader::KEY_GACHA_PARAM GachaLayer::getGachaResult()
{
    const auto rows = ParamLoader::getGachaParam();
    const std::vector<float> sums = debugEven() ? evenWeightSums() : weightSums(rows);
    // Without a random source r stays 0, which selects the first row.
    float r = 0;
    if (MMRandom* random = InitScene::randomSource()) {
        // The stream is added only when it does not exist yet, so later draws go on with the same
        // one.
        if (!random->isRandomFloatIndex(kPrizeStream)) random->addFloatRandom(kDrawMin, kDrawMax);
        r = random->randomFloat(kPrizeStream);
    }
    const int k = findPrizeIndex(sums, r);
    if (k < 0 || static_cast<size_t>(k) >= rows.size()) {
        engine::Log::warn(kTag, "the draw fell outside the prize table");
        return {};
    }
    return rows[static_cast<size_t>(k)];
}

void GachaLayer::saveResult(int itemType, int amount)
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    if (amount <= 0) {
        engine::Log::warn(kTag, "a prize row without a count pays nothing");
        return;
    }
    // Any type other than medal is paid in gems.
    if (itemType == ITEM_TYPE_MEDAL)
        dm->addItemMedal(amount);
    else
        dm->addItemGem(amount);
    dm->saveSubData();
}

// --- result popup

void GachaLayer::showResultPop(int itemType, int amount)
{
    RefPtr<GachaResultPop> pop = engine::makeRef<GachaResultPop>();
    if (!pop) {
        showIdle();
        return;
    }
    pop->init(itemType, amount);
    pop->closeCallback = [this](int result) { resultPopCallback(result); };
    pop->showMovieCallback = [this] {
        // The phase changes before the video is asked for, so canPlay accepts the play when the
        // answer comes; in PHASE_RESULT it would be refused.
        phase = PHASE_MOVIE;
        if (GachaPlayButton* play = getPlayButton()) play->showMovie();
    };
    phase = PHASE_RESULT;
    addChild(pop, Z_RESULT_POP, TAG_RESULT_POP);
    pop->startShowPopup();
}

void GachaLayer::resultPopCallback(int result)
{
    // A video started from the popup: its answer comes to the play button.
    if (result == GachaResultPop::RESULT_MOVIE) return;
    showIdle();
}

void GachaLayer::showIdle()
{
    phase = PHASE_IDLE;
    restartRoom();
    setMenuVisible(true);
}

void GachaLayer::returnAction()
{
    if (leaving) return;
    // Never reset: it blocks a second return tap and makes canPlay refuse plays from here on.
    leaving = true;
    if (AudioEngineMN* s = InitScene::sound()) s->seButton();
    // No video answer may start a play in a scene that is going away.
    if (GachaPlayButton* play = getPlayButton()) play->removeCustomEvent();
    if (GameDM* dm = InitScene::store()) dm->saveDataAll();
    if (TransScenes* nav = InitScene::navigator()) nav->toMainSceneFromOther();
}

// --- members nothing in the game calls

void GachaLayer::startGacha()
{
    // Runs the show alone: nothing is drawn or saved and phase stays as it is.
    setMenuVisible(false);
    startMachineAction();
    ParticleController::removeGachaRoom(this);
}

void GachaLayer::startMachineAction()
{
    if (GachaMachine* machine = getMachine()) machine->startGacha();
    if (AudioEngineMN* s = InitScene::sound()) s->seGacha();
}

void GachaLayer::startBackEffect()
{
    restartRoom();
}

void GachaLayer::stopBackEffect()
{
    ParticleController::removeGachaRoom(this);
}

void GachaLayer::startGachaEffect(int)
{
    ParticleController::gacha(this, effectPoint(), Z_EFFECT, REVEAL_FIRST);
}

void GachaLayer::showGachaEffectOnce(int n)
{
    ParticleController::gacha(this, effectPoint(), Z_EFFECT, n);
}

void GachaLayer::removeGachaEffect()
{
    ParticleController::removeGacha(this);
}

void GachaLayer::setMenuVisible(bool on)
{
    if (Button* back = getReturnButton()) back->setVisible(on);
    if (GachaPlayButton* play = getPlayButton()) {
        // Updated while still hidden, so whatever updateButton changes is in place when the button
        // appears.
        if (on) play->updateButton();
        play->setVisible(on);
    }
}
