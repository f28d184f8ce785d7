/*
 * Runs a flip-book on one sprite, driven by a repeating callback that counts pictures in komaCount
 * and runs in animeCount. Between runs the repeating callback is removed and a one-shot callback
 * brings it back after a pause. Once the last run is over, or the show is cut short, the sprite is
 * hidden, put back on picture 1 and stopCallback is called.
 */
#include "game/rewards/AdChara.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using namespace engine;

namespace {

constexpr const char* kAnimeKey = "AdChara.anime";
constexpr const char* kRestartKey = "AdChara.restart";

} // namespace

AdChara::AdChara() = default;

AdChara::~AdChara() = default;

bool AdChara::init()
{
    return Layer::init();
}

bool AdChara::init(int n)
{
    number = n;
    prefix = TextFormat::fill(PREFIX_FORMAT, n);
    const Size vs = Director::getInstance()->getVisibleSize();
    auto sprite = MMUI::createSprite(TextFormat::fill(FRAME_FORMAT, number, 1),
                                     Vec2(vs.width / 2 + X_AD_CHARA_GAP, vs.height / 2 + Y_AD_CHARA_GAP));
    if (!sprite) return false;
    sprite->setVisible(false);
    addChild(sprite, Z_CHARA, TAG_CHARA);
    return true;
}

Sprite* AdChara::getSprite() const
{
    return dynamic_cast<Sprite*>(getChildByTag(TAG_CHARA));
}

bool AdChara::isShowing() const
{
    const Sprite* sprite = getSprite();
    return sprite && sprite->isVisible();
}

void AdChara::replaceChara(int n)
{
    MMUtil::replaceSprite(getSprite(), TextFormat::fill(FRAME_FORMAT, number, n));
}

void AdChara::startShowChara()
{
    // Clears a run or a pause still pending, so a second start begins afresh at picture 1.
    stopShow();
    animeCount = 1;
    komaCount = 1;
    replaceChara(1);
    if (Sprite* sprite = getSprite()) sprite->setVisible(true);
    schedule([this](float dt) { setCharaAnime(dt); }, SEC_AD_CHARA_ANIME_KOMA, kAnimeKey);
}

void AdChara::setCharaAnime(float)
{
    // startShowChara has already put up picture 1, so with 8 pictures a count of 1 shows picture
    // 2, 7 shows picture 8, and 8 ends the run after picture 8 has had its full interval.
    const int koma = komaCount++;
    if (koma < MAX_AD_CHARA_ANIME_KOMA) {
        replaceChara(koma + 1);
        return;
    }
    unschedule(kAnimeKey);
    const int run = animeCount++;
    Sprite* sprite = getSprite();
    if (run < MAX_AD_CHARA_ANIME_TIMES) {
        if (sprite && AD_CHARA_ANIME_HIDE_EACH) sprite->setVisible(false);
        replaceChara(1);
        scheduleOnce(
            [this](float) {
                if (Sprite* s = getSprite()) s->setVisible(true);
                // The count ran past the last picture; at 1 again, the next tick shows picture 2.
                komaCount = 1;
                schedule([this](float dt) { setCharaAnime(dt); }, SEC_AD_CHARA_ANIME_KOMA, kAnimeKey);
            },
            RUN_PAUSE, kRestartKey);
        return;
    }
    if (sprite) sprite->setVisible(false);
    replaceChara(1);
    if (stopCallback) stopCallback(this);
}

void AdChara::stopShow()
{
    unschedule(kAnimeKey);
    // The show may be in a pause between runs, when kRestartKey alone is pending and would start
    // it again.
    unschedule(kRestartKey);
    if (Sprite* sprite = getSprite()) sprite->stopAllActions();
}

void AdChara::cancelCharaAction()
{
    stopShow();
    if (Sprite* sprite = getSprite()) sprite->setVisible(false);
    replaceChara(1);
    if (stopCallback) stopCallback(this);
}

bool AdChara::isTapAdChara(const Vec2& p) const
{
    const Sprite* sprite = getSprite();
    return sprite && MMUtil::getRectWithSprite(sprite).containsPoint(p);
}
