/*
 * Keeps the experience of the current stage, shows it as a filling gauge and reports each food
 * through expUpCallback. A food event changes and stores exp at once, while settle follows after a
 * delay with the sound, the effect, the redrawn gauge and the report. Reaching a new mark also
 * blocks further food for a while. The stage values have to be read before exp is loaded or the
 * gauge drawn, because both depend on capacity.
 */
#include "game/mainscreen/ExpCounter.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stage parameters of the gauge.
constexpr ParamLoader::KEY_STAGE_PARAM KIND_EAT_SE = 9;
constexpr ParamLoader::KEY_STAGE_PARAM KIND_CAPACITY = 16;
constexpr ParamLoader::KEY_STAGE_PARAM KIND_PER_FOOD = 17;
constexpr ParamLoader::KEY_STAGE_PARAM KIND_PER_SPECIAL_FOOD = 18;

// A stage value the gauge divides by or counts with: anything below 1 would
// fill the gauge at once or never move it, so it stands as 1.
int positiveStageValue(ParamLoader::KEY_STAGE_PARAM kind, int stage)
{
    const int v = MMUtil::stoi(ParamLoader::getStageParam(kind, stage));
    if (v >= 1) return v;
    engine::Log::warn("exp", "stage " + std::to_string(stage) + " value " + std::to_string(kind) + " is " +
                                 std::to_string(v) + ", 1 is used");
    return 1;
}

} // namespace

ExpCounter::ExpCounter() = default;

// The listeners call back into this object, so they are removed before it goes away.
ExpCounter::~ExpCounter()
{
    removeCustomEvent();
}

// The order matters: the marks are children of the gauge sprite, setSE needs the stage from
// getDBInfo, and getDBExp and setGauge need its capacity.
bool ExpCounter::init()
{
    if (!Layer::init()) return false;
    initCustomEvent();
    initGauge();
    initMemori();
    getDBInfo();
    setSE();
    getDBExp();
    setGauge();
    return true;
}

void ExpCounter::initCustomEvent()
{
    // Removed by handle: the next main screen registers its own gauge
    // before this one goes away.
    listeners_.add(CUSTOM_EVENT_EXP_COUNTER_ADD, [this](engine::EventCustom* e) { addExpEvent(e); });
    listeners_.add(CUSTOM_EVENT_EXP_COUNTER_ADD_SP, [this](engine::EventCustom* e) { addExpSpEvent(e); });
}

void ExpCounter::removeCustomEvent()
{
    listeners_.clear();
}

void ExpCounter::initGauge()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    auto gauge = MMUI::createSprite(IMG_GAUGE, engine::Vec2(vs.width / 2, vs.height / 2 + Y_GAUGE));
    if (gauge) addChild(gauge, Z_GAUGE, TAG_GAUGE);
}

void ExpCounter::initMemori()
{
    engine::Sprite* gauge = getGaugeSprite();
    if (!gauge) return;
    for (float per : EX_STORY_MEMORI_PER) {
        // The same formula as getGaugeWidth, so the edge of the fill reaches a mark just when exp
        // is that share of capacity. A share of 0.5 stands at the left end plus half the inner
        // width.
        const float x = EX_GAUGE_W_LEFT + (EX_GAUGE_W_MAX - EX_GAUGE_W_LEFT - EX_GAUGE_W_RIGHT) * per;
        auto mark = MMUI::createSprite(IMG_MEMORI, engine::Vec2(x, Y_MEMORI));
        if (mark) gauge->addChild(mark, Z_MEMORI, TAG_MEMORI);
    }
}

// Without a store the stage keeps the value it had. The two food values are at least 1, as is a
// capacity taken from the stage table.
void ExpCounter::getDBInfo()
{
    if (GameDM* dm = InitScene::store()) stage = dm->getCharaStageNow();
    capacity = MAX_EXP_LIMITED ? MAX_EXP_LIMITED_COUNT : positiveStageValue(KIND_CAPACITY, stage);
    perFood = positiveStageValue(KIND_PER_FOOD, stage);
    perSpecialFood = positiveStageValue(KIND_PER_SPECIAL_FOOD, stage);
}

void ExpCounter::setSE()
{
    seName = ParamLoader::getStageParam(KIND_EAT_SE, stage) + ".mp3";
}

void ExpCounter::addExpEvent(engine::EventCustom*)
{
    addExp();
}

void ExpCounter::addExpSpEvent(engine::EventCustom*)
{
    addExpSp();
}

void ExpCounter::addExp()
{
    // A piece taken while blocked gives nothing; the main screen is busy
    // with the mark and waits for no word from it.
    if (accepting) checkAddExpEvent(false);
}

void ExpCounter::addExpSp()
{
    if (accepting)
        checkAddExpEvent(true);
    else
        // The main screen stopped the game for the special food and resumes
        // on the report, so a special food that gives nothing still reports.
        reportLater(TIME_SETTLE_SPECIAL, REPORT_SPECIAL);
}

// Gives 0 below the first mark and i + 2 for the mark at index i; a later match replaces an
// earlier one. Thresholds are cut to whole numbers: with capacity 15 a share of 0.5 is 7.5 and is
// reached at 7. The result is at most STAGE_STORY_NUM.
int ExpCounter::getMemori(int v) const
{
    int mark = 0;
    for (int i = 0; i <= STAGE_STORY_NUM - 2 && i < EX_STORY_MEMORI_NUM; ++i)
        if (v >= static_cast<int>(EX_STORY_MEMORI_PER[i] * static_cast<float>(capacity))) mark = i + 2;
    return mark;
}

void ExpCounter::checkAddExpEvent(bool special)
{
    GameDM* dm = InitScene::store();
    int add = perFood;
    if (special)
        add = perSpecialFood;
    else if (dm && dm->debugExpUnit)
        add = MAX_EXP_DEBUG_UNIT;

    const int before = getMemori(exp);
    // Added in 64 bits, so a large food value cannot overflow before the sum is cut to capacity.
    const int64_t total = static_cast<int64_t>(exp) + add;
    exp = static_cast<int>(std::min<int64_t>(total, capacity));
    if (dm) dm->setExp(exp);
    // A full gauge ranks one above the highest result of getMemori. As before never holds that
    // rank, food taken when the gauge is already full counts as a new mark and reports full again.
    const int after = total >= capacity ? STAGE_STORY_NUM + 1 : getMemori(exp);
    const bool newMark = after > before;
    // When one food passes several marks, only the highest is reported: going from 2 to 4 reports
    // 4 and adds one pending mark.
    const int report = newMark ? after : (special ? REPORT_SPECIAL : REPORT_NORMAL);

    if (newMark) {
        ++pendingMarks;
        accepting = false;
        // A block timer still running would set accepting too early, so the new one replaces it.
        stopActionByTag(ACTION_TAG_BLOCK);
        auto unblock = engine::Sequence::create(engine::DelayTime::create(TIME_BLOCK),
                                                engine::CallFunc::create([this] { accepting = true; }));
        unblock->setTag(ACTION_TAG_BLOCK);
        runAction(unblock);
        // Special food sends no stop, since the main screen has already stopped the game for it.
        if (!special)
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                CUSTOM_EVENT_GAME_STOP);
    }
    // The report is fixed now, but settle draws whatever exp is by then. With two quick pieces,
    // the first redraw may already show both.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(special ? TIME_SETTLE_SPECIAL : TIME_SETTLE_NORMAL),
        engine::CallFunc::create([this, special, report] { settle(special, report); })));
}

void ExpCounter::settle(bool special, int report)
{
    if (!special)
        if (AudioEngineMN* a = InitScene::sharedInstance()->audioEngine.get()) a->seEsa(seName);
    showEffect();
    setGauge();
    // Reports above REPORT_SPECIAL are marks. The mark leaves the pending count before the
    // callback runs, so the callback sees only those still to come.
    if (report > REPORT_SPECIAL && pendingMarks > 0) --pendingMarks;
    if (expUpCallback) expUpCallback(report);
}

// Only the report is delayed here; exp, gauge and effect stay as they are.
void ExpCounter::reportLater(float delay, int report)
{
    runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this, report] {
                                     if (expUpCallback) expUpCallback(report);
                                 })));
}

// An empty gauge still shows its left end, and a full one stops short of the maximum by the right
// end. With capacity 200, exp 50 gives the left end plus a quarter of the inner width. The product
// is a float before the division, so no fraction is lost.
float ExpCounter::getGaugeWidth() const
{
    return EX_GAUGE_W_LEFT + (EX_GAUGE_W_MAX - EX_GAUGE_W_LEFT - EX_GAUGE_W_RIGHT) * static_cast<float>(exp) /
                                 static_cast<float>(capacity);
}

// The fill is made on the first call and reused later. It hangs at the gauge's lower left corner
// and grows to the right, because only the width of the shown part of the picture changes.
void ExpCounter::setGauge()
{
    engine::Sprite* gauge = getGaugeSprite();
    if (!gauge) return;
    engine::Sprite* fill = getFillSprite();
    if (!fill) {
        auto made = MMUI::createSprite(IMG_FILL, engine::Vec2(0, 0), engine::Vec2(0, 0));
        if (!made) return;
        gauge->addChild(made, Z_FILL, TAG_FILL);
        fill = made.get();
    }
    fill->setTextureRect(engine::Rect(0, 0, getGaugeWidth(), fill->getContentSize().height));
}

// getDBInfo reads the stage from the store again, so a new stage has to be stored before this
// call. It also has to come before setGauge, which divides by the new capacity. A running block
// and the pending marks are left alone.
void ExpCounter::reset()
{
    exp = 0;
    if (GameDM* dm = InitScene::store()) {
        dm->setExp(0);
        dm->saveSubData();
    }
    getDBInfo();
    setGauge();
    setSE();
}

// Takes over an exp value changed in the store. Stage and capacity are not read again; reset does
// that.
void ExpCounter::updateCount()
{
    getDBExp();
    setGauge();
}

void ExpCounter::getDBExp()
{
    GameDM* dm = InitScene::store();
    // A stored 250 with capacity 200 shows as 200; the store itself is not corrected here.
    exp = dm ? std::clamp(dm->getExp(), 0, capacity) : 0;
}

// The effect belongs to this layer, like the gauge, so the gauge's height can be used directly.
// Its x is fixed and does not follow the fill.
void ExpCounter::showEffect()
{
    const engine::Sprite* gauge = getGaugeSprite();
    const float y = gauge ? gauge->getPositionY()
                          : engine::Director::getInstance()->getVisibleSize().height / 2 + Y_GAUGE;
    ParticleController::expCount(this, engine::Vec2(X_EFFECT, y));
}

engine::Sprite* ExpCounter::getGaugeSprite() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_GAUGE));
}

// The fill is a child of the gauge sprite, not of this layer, and is null until setGauge has made
// it.
engine::Sprite* ExpCounter::getFillSprite() const
{
    engine::Sprite* gauge = getGaugeSprite();
    return gauge ? dynamic_cast<engine::Sprite*>(gauge->getChildByTag(TAG_FILL)) : nullptr;
}
