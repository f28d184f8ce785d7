/*
 * Holds sprites with their looping frame animations and lets entries wander. Both setChara()
 * overloads add through addEntry() and return the index that the other methods take and check with
 * isEntry(). charaList and animeList run in parallel, with a null animation for a still picture.
 * Wandering is a chain of actions: randomMove() walks, then randomMoveNextAction() draws another
 * walk or a pause from randomMoveDelay(), which leads back to the same draw. isRandomMove is one
 * flag for all entries, and randomMove() ends the chain when it is off.
 */
#include "game/toolkit/MMBaseChara.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMotion.h"
#include "engine/base/Log.h"
#include "game/toolkit/MMFrameAnimation.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMUtil.h"

#include <random>

using namespace engine;

namespace {

// The wandering draws, shared by every holder: seconds of one walk, seconds
// of one pause, and the chance that the next step is a pause. Seeded from
// the game's seed override when one is set, so scripted runs repeat.
struct WanderRandom {
    std::random_device rdBC{"default"};
    std::mt19937 mtBC;
    // Both ends are included, so a walk takes 6, 7, 8 or 9 whole seconds.
    std::uniform_int_distribution<int> randomMoveTimeBC{6, 9};
    std::uniform_int_distribution<int> randomStopTImeBC{1, 3};
    std::bernoulli_distribution randomStopBC{0.14};

    WanderRandom()
    {
        const auto seed = MMRandom::getSeedOverride();
        mtBC.seed(seed ? *seed : rdBC());
    }
};

WanderRandom& wander()
{
    // Made and seeded at the first draw, so a seed override set after that has no effect here.
    static WanderRandom w;
    return w;
}

} // namespace

MMBaseChara::MMBaseChara() = default;

// Sprites may live on in their layer after the holder is gone. Only the wandering actions capture
// this holder, so the frame loops are left alone.
MMBaseChara::~MMBaseChara()
{
    // A wandering step calls back into this holder; it must not outlive it.
    for (auto& s : charaList)
        if (s) s->stopActionByTag(ACTION_TAG_RANDOM_MOVE);
}

bool MMBaseChara::init()
{
    return Layer::init();
}

Vec2 MMBaseChara::getPosRandom(int)
{
    return Vec2(0, 0);
}

bool MMBaseChara::isEntry(int i) const
{
    // With three entries 0 to 2 pass. The -1 that a failed setChara() returns is refused with a
    // warning, so callers may pass it on.
    if (i >= 0 && i <= lastIndex && static_cast<size_t>(i) < charaList.size()) return true;
    Log::warn("chara", "no entry " + std::to_string(i));
    return false;
}

int MMBaseChara::addEntry(Node* layer, RefPtr<Sprite> sprite, RefPtr<RepeatForever> anime, const Vec2& pos,
                          const Vec2& anchor, int z, int tag, float scale)
{
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    if (scale != 1.0f) sprite->setScale(scale);
    layer->addChild(sprite, z, tag);
    // Both lists grow together even when anime is null; skipping the null would shift the
    // animations of later entries.
    charaList.push_back(sprite);
    animeList.push_back(anime);
    lastIndex = static_cast<int>(charaList.size()) - 1;
    return lastIndex;
}

int MMBaseChara::setChara(Node* layer, const std::string& name, const Vec2& pos, const Vec2& anchor,
                          int frameCount, float delay, int z, int tag, float scale, int firstNo)
{
    if (!layer) {
        Log::warn("chara", "no layer for " + name);
        return -1;
    }
    // A still picture uses the bare name without a number, and delay and firstNo play no part.
    if (frameCount < 2) {
        auto sprite = Sprite::createWithSpriteFrameName(name + ".png");
        if (!sprite) return -1;
        return addEntry(layer, sprite, nullptr, pos, anchor, z, tag, scale);
    }
    std::vector<std::string> frames;
    frames.reserve(static_cast<size_t>(frameCount));
    // With name "walk", firstNo 1 and frameCount 3 the frames are walk1.png, walk2.png and
    // walk3.png; the numbers are not padded.
    for (int n = firstNo; n < firstNo + frameCount; ++n)
        frames.push_back(name + std::to_string(n) + ".png");
    auto sprite = Sprite::createWithSpriteFrameName(frames.front());
    if (!sprite) return -1;
    return addEntry(layer, sprite, MMFrameAnimation::createWithForever(frames, delay), pos, anchor, z, tag,
                    scale);
}

// Here the names are used as given, extension included, and the last int is ignored. A single name
// still gets a looping animation, unlike a frameCount of 1 in the other overload.
int MMBaseChara::setChara(Node* layer, const std::vector<std::string>& names, const Vec2& pos,
                          const Vec2& anchor, float delay, int z, int tag, float scale, int)
{
    if (!layer || names.empty()) {
        Log::warn("chara", "an animated entry needs a layer and at least one picture");
        return -1;
    }
    auto sprite = Sprite::createWithSpriteFrameName(names.front());
    if (!sprite) return -1;
    return addEntry(layer, sprite, MMFrameAnimation::createWithForever(names, delay), pos, anchor, z, tag,
                    scale);
}

void MMBaseChara::startAnime(int i)
{
    if (!isEntry(i) || !animeList[i]) return;
    charaList[i]->runAction(animeList[i]);
}

void MMBaseChara::stopAnime(int i)
{
    if (!isEntry(i) || !animeList[i]) return;
    // Stops the very action object that startAnime() ran, so a walk on the same sprite goes on.
    charaList[i]->stopAction(animeList[i]);
}

void MMBaseChara::stopAllActions(int i)
{
    if (isEntry(i)) charaList[i]->stopAllActions();
}

void MMBaseChara::flipChara(bool flip, int i)
{
    if (isEntry(i)) charaList[i]->setFlippedX(flip);
}

void MMBaseChara::setCharaPos(const Vec2& pos, int i)
{
    if (isEntry(i)) charaList[i]->setPosition(pos);
}

Vec2 MMBaseChara::getCharaPos(int i) const
{
    return isEntry(i) ? charaList[i]->getPosition() : Vec2();
}

Vec2 MMBaseChara::getAnchorPos(int i) const
{
    return isEntry(i) ? charaList[i]->getAnchorPoint() : Vec2();
}

void MMBaseChara::setCharaVisible(bool on, int i)
{
    if (isEntry(i)) charaList[i]->setVisible(on);
}

bool MMBaseChara::isCharaVisible(int i) const
{
    return isEntry(i) && charaList[i]->isVisible();
}

void MMBaseChara::replaceChara(const std::string& name, int i)
{
    if (isEntry(i)) MMUtil::replaceSprite(charaList[i], name);
}

Sprite* MMBaseChara::getChara(int i) const
{
    return isEntry(i) ? charaList[i].get() : nullptr;
}

bool MMBaseChara::isTap(const Vec2& point, int i) const
{
    return isEntry(i) && MMUtil::getRectWithSprite(charaList[i], 1, 1).containsPoint(point);
}

// Forgets all entries but does not take their sprites off the layer. Indexes handed out earlier
// fail isEntry() until new entries reuse them.
void MMBaseChara::removeCharaAnimeAll()
{
    for (auto& s : charaList)
        if (s) s->stopActionByTag(ACTION_TAG_RANDOM_MOVE);
    animeList.clear();
    charaList.clear();
    lastIndex = -1;
}

void MMBaseChara::startRandomMove(int i)
{
    isRandomMove = true;
    randomMove(i);
}

void MMBaseChara::stopRandomMove(int i)
{
    // The flag is shared, so other wandering entries finish their current walk or pause and stop
    // at their next randomMove(). Entry i stops at once, frame loop included.
    isRandomMove = false;
    stopAllActions(i);
}

void MMBaseChara::randomMove(int i)
{
    if (!isRandomMove || !isEntry(i)) return;
    const Vec2 target = getPosRandom(i);
    // The time does not depend on the distance, so the speed varies: in 6 s a walk of 600 units
    // goes at 100 a second, one of 30 units at 5.
    const float duration = static_cast<float>(wander().randomMoveTimeBC(wander().mtBC));
    Sprite* sprite = charaList[i];
    // Flipped when the target is to the right or straight above or below, which suits pictures
    // drawn facing left: from x 100, a target at 300 flips and one at 50 does not.
    sprite->setFlippedX(sprite->getPositionX() <= target.x);
    auto walk = Sequence::create(MoveTo::create(duration, target), CallFunc::create([this, i] {
                                     // The frame loop ends with the walk, so a pause shows a still
                                     // figure and the next randomMove() can start the loop afresh.
                                     stopAnime(i);
                                     randomMoveNextAction(i);
                                 }));
    walk->setTag(ACTION_TAG_RANDOM_MOVE);
    sprite->runAction(walk);
    startAnime(i);
}

void MMBaseChara::randomMoveNextAction(int i)
{
    // About one step in seven is a pause, and a pause may follow a pause, since each one ends in
    // this same draw.
    if (wander().randomStopBC(wander().mtBC))
        randomMoveDelay(i);
    else
        randomMove(i);
}

void MMBaseChara::randomMoveDelay(int i)
{
    if (!isEntry(i)) return;
    const float pause = static_cast<float>(wander().randomStopTImeBC(wander().mtBC));
    auto wait =
        Sequence::create(DelayTime::create(pause), CallFunc::create([this, i] { randomMoveNextAction(i); }));
    // Walks and pauses carry the same tag, so the destructor and removeCharaAnimeAll() stop
    // whichever is running.
    wait->setTag(ACTION_TAG_RANDOM_MOVE);
    charaList[i]->runAction(wait);
}
