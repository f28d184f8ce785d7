/*
 * Runs one piece of food as a small state machine driven by sprite actions. A fall or a direct put
 * leads to the lying state, a take starts the flight, and the callback that ends the flight makes
 * the piece idle and ready for reuse. The state changes at the end of a fall or flight sit in the
 * action sequence itself, so code that stops the sprite's actions must set the state on its own.
 */
#include "game/mainscreen/Esa.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/ParticleController.h"

#include <cmath>
#include <random>

using engine::Vec2;

namespace {

// The stage parameter that names a stage's food picture.
constexpr ParamLoader::KEY_STAGE_PARAM KIND_ESA_PICTURE = 7;

engine::Size visibleSize()
{
    return engine::Director::getInstance()->getVisibleSize();
}

// [min, max) from the game's random source; a stand-in engine keeps the
// landing loop going where the root has no random source (bare tools).
float drawFloat(float min, float max)
{
    if (MMRandom* random = InitScene::sharedInstance()->random.get())
        return random->randomFloatAtOnce(min, max);
    // Static, so that successive calls advance the sequence. A fresh engine per call would repeat
    // one number, and getRandomPoint could then test the same excluded point forever.
    static std::mt19937 fallback(5489u);
    return MMRandom::scaleHalfOpen(min, max, MMRandom::canonicalFloat(fallback));
}

bool drawBernoulli(float p)
{
    if (MMRandom* random = InitScene::sharedInstance()->random.get()) return random->randomBernoulliAtOnce(p);
    // Without a random source the sideways hop in fall goes to the right.
    return true;
}

} // namespace

Esa::Esa() = default;

Esa::~Esa()
{
    engine::Node::stopAllActions();
}

bool Esa::init()
{
    return MMBaseChara::init();
}

bool Esa::init(int s, float p)
{
    stage = s;
    param = p;
    createChara();
    return true;
}

void Esa::createChara()
{
    const engine::Size vs = visibleSize();
    setChara(this, ParamLoader::getStageParam(KIND_ESA_PICTURE, stage), Vec2(0, vs.height / 2 + Y_PARK),
             Vec2(0.5f, 0.5f), ANIME_NUM_ESA, ANIME_DELAY, Z_CHARA, TAG_CHARA, 1.0f, 1);
}

void Esa::startFall(int s, bool oneSound)
{
    state = STATE_FALL;
    // tapEsa searches the pool only as far as this callback has reported, so a piece that skipped
    // it could lie on the floor untouchable.
    if (onLeaveIdle) onLeaveIdle();
    // Comes before the fall because it may replace the sprite that the fall animates.
    updateChara(s);
    fall(oneSound);
}

void Esa::fall(bool oneSound)
{
    engine::Sprite* sprite = getChara(0);
    if (!sprite) return;
    const engine::Size vs = visibleSize();
    const Vec2 p = getRandomPoint();
    const bool clear = checkBound(p);

    sprite->stopAllActions();
    sprite->setPosition(Vec2(p.x, vs.height / 2 + Y_PARK));
    sprite->setVisible(true);

    // Both targets are offsets from p, not from each other: with p at (200, 300) and side 1 the
    // piece hops to (220, 292), then (240, 290). Near a border both stay at p and it bounces on
    // the spot.
    Vec2 hop1 = p;
    Vec2 hop2 = p;
    if (clear) {
        const float side = drawBernoulli(0.5f) ? 1.0f : -1.0f;
        hop1 = Vec2(p.x + HOP1_X * side, p.y + HOP1_Y);
        hop2 = Vec2(p.x + HOP2_X * side, p.y + HOP2_Y);
    }
    auto land = engine::CallFunc::create([this] {
        if (engine::Sprite* s = getChara(0))
            ParticleController::esakira(this, s->getPosition() + Vec2(0, SPARKLE_Y));
        // Only now can the piece be tapped, since tapEsa skips those still falling.
        state = STATE_PUT;
    });
    sprite->runAction(
        engine::Sequence::create(engine::MoveTo::create(FALL_TIME, p),
                                 engine::CallFunc::create([this, oneSound] { fallSE(oneSound); }),
                                 engine::JumpTo::create(HOP1_TIME, hop1, HOP1_HEIGHT, 1),
                                 engine::JumpTo::create(HOP2_TIME, hop2, HOP2_HEIGHT, 1), land));
    // Ordered by where the piece ends up, not where it starts its fall.
    setZod(p.y - (clear ? HOP_Z_SHIFT : 0.0f));
}

void Esa::fallSE(bool oneSound)
{
    if (AudioEngineMN* a = InitScene::sound()) a->seEsaDrop();
    if (oneSound) return;
    // Both delays count from the landing and run side by side, so the drops sound at 0, 0.3 and
    // 0.4 s. They run on the layer, so stopping the sprite's actions on a quick take does not cut
    // them.
    for (float delay : {SE_ECHO1_DELAY, SE_ECHO2_DELAY})
        runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([] {
                                               if (AudioEngineMN* a = InitScene::sound()) a->seEsaDrop();
                                           })));
}

void Esa::startRise()
{
    stopEffect();
    // Set before the flight, so a second touch cannot take the piece again and getFloorNum stops
    // counting it.
    state = STATE_RISE;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_EXP_COUNTER_ADD);
    engine::Sprite* sprite = getChara(0);
    if (!sprite) {
        state = STATE_IDLE;
        return;
    }
    const engine::Size vs = visibleSize();
    sprite->stopAllActions();
    // The sprite is hidden before it jumps back to its parking place, and turns idle last, so
    // dropOne cannot reuse it in mid-flight.
    sprite->runAction(engine::Sequence::create(
        engine::EaseOut::create(
            engine::MoveTo::create(RISE_TIME, Vec2(vs.width / 2 + RISE_X, vs.height / 2 + RISE_Y)),
            RISE_EASE),
        engine::Hide::create(), engine::Place::create(Vec2(0, vs.height / 2 + Y_PARK)),
        engine::CallFunc::create([this] { state = STATE_IDLE; })));
}

void Esa::put(const Vec2& p)
{
    state = STATE_PUT;
    if (onLeaveIdle) onLeaveIdle();
    if (engine::Sprite* sprite = getChara(0)) {
        sprite->stopAllActions();
        sprite->setPosition(p);
        sprite->setVisible(true);
    }
    setZod(p.y);
    ParticleController::esakira(this, p + Vec2(0, SPARKLE_Y));
}

void Esa::randomPut()
{
    put(getRandomPoint());
}

void Esa::show()
{
    setCharaVisible(true, 0);
}

void Esa::hide()
{
    setCharaVisible(false, 0);
}

void Esa::setZod(float y)
{
    // On a screen 1280 high the top of the area is y 750: a piece there gets order 0, one at y 300
    // gets 450.
    setLocalZOrder(static_cast<int>(visibleSize().height / 2 + AREA_TOP - y));
}

void Esa::startEffect()
{
    if (engine::Sprite* sprite = getChara(0))
        ParticleController::esakira(this, sprite->getPosition() + Vec2(0, SPARKLE_Y));
}

void Esa::stopEffect()
{
    ParticleController::endEsakira(this);
}

float Esa::getRandomX()
{
    return drawFloat(BORDER_X, visibleSize().width - BORDER_X);
}

float Esa::getRandomY()
{
    const float cy = visibleSize().height / 2;
    return drawFloat(cy + AREA_BOTTOM, cy + AREA_TOP);
}

bool Esa::isExcluded(const Vec2& p)
{
    const engine::Size vs = visibleSize();
    const float cx = vs.width / 2, cy = vs.height / 2;
    for (const auto& r : EXCLUDE_RECTS)
        if (r[0] + cx <= p.x && p.x <= r[2] + cx && r[1] + cy <= p.y && p.y <= r[3] + cy) return true;
    return false;
}

Vec2 Esa::getRandomPoint()
{
    // Redraws both coordinates until the point is free, which spreads pieces evenly over the open
    // floor. It ends only while the excluded places leave part of the area open.
    for (;;) {
        const float x = getRandomX();
        const float y = getRandomY();
        if (!isExcluded(Vec2(x, y))) return Vec2(x, y);
    }
}

bool Esa::checkBound(const Vec2& p) const
{
    const engine::Size vs = visibleSize();
    const float cx = vs.width / 2, cy = vs.height / 2;
    // The margins equal the furthest hop, 40 sideways and 10 down, so a piece that passes the
    // outer border tests cannot hop out of the area. At x 60 it is 30 from the left border and
    // fails; at x 75 it is 45 away and passes that test.
    const auto nearX = [&](float edge) { return std::fabs(p.x - edge) < BOUND_MARGIN_X; };
    const auto nearY = [&](float edge) { return std::fabs(p.y - edge) < BOUND_MARGIN_Y; };
    if (nearX(BORDER_X) || nearX(vs.width - BORDER_X)) return false;
    if (nearY(cy + AREA_BOTTOM) || nearY(cy + AREA_TOP)) return false;
    for (const auto& r : EXCLUDE_RECTS) {
        const float left = r[0] + cx, bottom = r[1] + cy, right = r[2] + cx, top = r[3] + cy;
        if (bottom <= p.y && p.y <= top && (nearX(left) || nearX(right))) return false;
        if (left <= p.x && p.x <= right && (nearY(bottom) || nearY(top))) return false;
    }
    return true;
}

void Esa::updateChara(int s)
{
    if (s == stage && getChara(0)) return;
    // Stored before createChara, which reads it to choose the picture.
    stage = s;
    removeChara();
    createChara();
}

void Esa::removeChara()
{
    // The holder only forgets its entries; the old sprite must leave the
    // layer too, or every stage change would leave one behind.
    if (engine::Sprite* sprite = getChara(0)) sprite->removeFromParentAndCleanup(true);
    removeCharaAnimeAll();
}
