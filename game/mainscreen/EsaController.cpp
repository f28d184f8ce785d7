#include "game/mainscreen/EsaController.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// The stage parameter that names a stage's food sound.
constexpr ParamLoader::KEY_STAGE_PARAM KIND_ESA_SE = 8;

} // namespace

EsaController::EsaController() = default;

EsaController::~EsaController()
{
    removeCustomEvent();
    for (Esa* e : pool)
        e->onLeaveIdle = nullptr;
}

bool EsaController::init()
{
    if (!Layer::init()) return false;
    initCustomEvent();
    return true;
}

bool EsaController::init(int s)
{
    stage = s;
    initEsa();
    setSE();
    // The bonus stage may have stored more than the cap, and the floor takes
    // it all back; only what the pool cannot hold is cut.
    if (GameDM* dm = InitScene::store()) count = std::clamp(dm->getFoodNormal(), 0, INIT_FOOD_NORMAL_INSTANS);
    storeCount();
    checkReshowEsa(nullptr);
    return true;
}

void EsaController::initCustomEvent()
{
    // Removed by handle: the next main screen registers its own controller
    // before this one goes away.
    listeners_.add(CUSTOM_EVENT_ESA_CHECK_RESHOW, [this](engine::EventCustom* e) { checkReshowEsa(e); });
}

void EsaController::removeCustomEvent()
{
    listeners_.clear();
}

void EsaController::initEsa()
{
    for (int i = 0; i < INIT_FOOD_NORMAL_INSTANS; ++i)
        createEsa();
}

Esa* EsaController::createEsa()
{
    engine::RefPtr<Esa> esa = engine::makeRef<Esa>();
    if (!esa) return nullptr;
    esa->init(stage, ESA_PARAM);
    addChild(esa, Z_ESA);
    const size_t end = pool.size() + 1;
    esa->onLeaveIdle = [this, end] { inPlayEnd_ = std::max(inPlayEnd_, end); };
    pool.push_back(esa.get());
    return esa.get();
}

void EsaController::setSE()
{
    seName = ParamLoader::getStageParam(KIND_ESA_SE, stage) + ".mp3";
}

void EsaController::startFallTimer()
{
    unschedule(SCHEDULE_FALL);
    schedule([this](float dt) { esaTime(dt); }, SEC_ESA_FALL_TIME, SCHEDULE_FALL);
}

void EsaController::stopFallTimer()
{
    unschedule(SCHEDULE_FALL);
}

bool EsaController::dropOne(bool oneSound)
{
    Esa* esa = nullptr;
    for (Esa* e : pool)
        if (e->state == Esa::STATE_IDLE) {
            esa = e;
            break;
        }
    if (!esa && count < INIT_FOOD_NORMAL_INSTANS) esa = createEsa();
    if (!esa) return false;
    esa->startFall(stage, oneSound);
    ++count;
    storeCount();
    return true;
}

void EsaController::esaTime(float)
{
    GameDM* dm = InitScene::store();
    const double now = MMUtil::getNowTimeMicroSec();
    if (count >= MAX_FOOD_NORMAL_FALL) {
        // While the floor is full no time is banked towards later pieces.
        if (dm) dm->setFoodNormalTimer(now);
        return;
    }
    dropOne(false);
    if (!dm) return;
    storeCount();
    dm->setFoodNormalTimer(now);
    dm->saveSubData();
}

void EsaController::fall(bool oneSound)
{
    dropOne(oneSound);
}

bool EsaController::tapEsa(engine::Vec2 designPoint)
{
    // The pieces and their sprites sit at the origin of the main screen, so
    // the design point is also the point in each piece's layer.
    for (size_t i = 0; i < inPlayEnd_ && i < pool.size(); ++i) {
        Esa* e = pool[i];
        if (e->state != Esa::STATE_PUT || !e->isTap(designPoint, 0)) continue;
        e->startRise();
        count = std::max(0, count - 1);
        storeCount();
        return true;
    }
    return false;
}

bool EsaController::checkTapAndRise(engine::Vec2 designPoint)
{
    return tapEsa(designPoint);
}

void EsaController::updateStage(int s)
{
    stage = s;
    setSE();
}

void EsaController::saveDB()
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    storeCount();
    dm->setFoodNormalTimer(MMUtil::getNowTimeMicroSec());
    dm->saveSubData();
}

void EsaController::checkReshowEsa(engine::EventCustom*)
{
    checkTimerShowEsa();
    setReshowEsa();
}

void EsaController::checkTimerShowEsa()
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    const double now = MMUtil::getNowTimeMicroSec();
    if (count >= MAX_FOOD_NORMAL_FALL) {
        dm->setFoodNormalTimer(now);
        return;
    }
    const double last = dm->getFoodNormalTimer();
    const double elapsed = now - last;
    // A stored time in the future (the first run's default) adds nothing.
    if (!(elapsed > 0)) return;
    const double interval = static_cast<double>(SEC_ESA_FALL_TIME);
    const double fallen = std::floor(elapsed / interval);
    const int room = MAX_FOOD_NORMAL_FALL - count;
    const int added = fallen >= room ? room : static_cast<int>(fallen);
    if (added == 0) return;
    count += added;
    // The stored time moves on by the pieces placed, so the part of an
    // interval already waited still counts; a full floor starts afresh.
    dm->setFoodNormalTimer(count >= MAX_FOOD_NORMAL_FALL ? now : last + added * interval);
    storeCount();
}

void EsaController::setReshowEsa()
{
    int placed = getFloorNum();
    for (Esa* e : pool) {
        if (placed >= count) break;
        if (e->state != Esa::STATE_IDLE) continue;
        e->randomPut();
        ++placed;
    }
    while (placed < count) {
        Esa* e = createEsa();
        if (!e) break;
        e->randomPut();
        ++placed;
    }
}

int EsaController::getFloorNum() const
{
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const Esa* e) {
        return e->state == Esa::STATE_FALL || e->state == Esa::STATE_PUT;
    }));
}

void EsaController::storeCount()
{
    count = std::max(0, count);
    if (GameDM* dm = InitScene::store()) dm->setFoodNormal(count);
}
