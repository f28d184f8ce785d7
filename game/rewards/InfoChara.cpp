/*
 * Builds a visitor from stacked sprite entries and moves it with engine actions. The walking entry
 * carries the position for the whole visit; the idle entry takes that position over on arrival and
 * owns the offer icon as its child. A visit runs startMoveIn, stopCharaCenter with moveIcon,
 * startMoveOut, then stopCharaOut, which parks the figure for the next round. Each walk ends in a
 * CallFunc that updates the figure before it calls stopCallback, so the listener finds it already
 * standing or parked.
 */
#include "game/rewards/InfoChara.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

#include <algorithm>

using namespace engine;

InfoChara::InfoChara() = default;

InfoChara::~InfoChara() = default;

bool InfoChara::init()
{
    return MMBaseChara::init();
}

bool InfoChara::init(int n, bool inPopup)
{
    // Set before anything is built, because frameName reads it. Out-of-range numbers are pulled
    // in: 0 becomes 1.
    figure = std::clamp(n, 1, MAX_INFO_CHARA_NUM);
    prefix = TextFormat::fill(PREFIX_FORMAT, figure);
    if (inPopup) {
        initCharaInPop();
        return getChara(CHARA_POP) != nullptr;
    }
    initChara();
    // Both entries must exist before parking, and a missing offer icon does not fail the figure.
    if (!getChara(CHARA_WALK) || !getChara(CHARA_IDLE)) return false;
    setPosIdol();
    initMovieIcon();
    return true;
}

// The order of the two calls matters: the first entry is used as CHARA_WALK and the second as
// CHARA_IDLE. Both share picture 1 and alternate it with picture 2 for walking or picture 3 for
// idling.
void InfoChara::initChara()
{
    setChara(this, {frameName(1), frameName(2)}, Vec2(), Vec2(0.5f, 0.5f), WALK_FRAME_TIME, Z_CHARA, 0, 1.0f,
             0);
    setChara(this, {frameName(1), frameName(3)}, Vec2(), Vec2(0.5f, 0.5f), IDLE_FRAME_TIME, Z_CHARA, 0, 1.0f,
             0);
}

void InfoChara::addPopupFigure(engine::Node* picture, int figure, int z, int tag)
{
    if (!picture) return;
    engine::RefPtr<InfoChara> chara = engine::makeRef<InfoChara>();
    if (!chara || !chara->init(figure, true)) return;
    chara->setCharaPos(Vec2(POP_X, POP_Y), CHARA_POP);
    picture->addChild(chara, z, tag);
    chara->startAnime(CHARA_POP);
}

void InfoChara::initCharaInPop()
{
    setChara(this, {frameName(1), frameName(3)}, Vec2(), Vec2(0.5f, 0.5f), IDLE_FRAME_TIME, Z_CHARA_POP, 0,
             SCALE_CHARA_INFO_POUP, 0);
}

void InfoChara::initMovieIcon()
{
    Sprite* idle = getChara(CHARA_IDLE);
    if (!idle) return;
    auto icon = MMUI::createSprite(IMG_ICON_MOVIE, Vec2(X_INFO_CHARA_ICON, Y_INFO_CHARA_ICON));
    if (!icon) return;
    icon->setVisible(false);
    // As a child of the idle entry the icon moves and hides with it; it stays invisible until
    // moveIcon starts it.
    idle->addChild(icon, Z_ICON, TAG_ICON_MOVIE);
}

// Figure 2 with n 3 gives info_chara_02_3.png.
std::string InfoChara::frameName(int n) const
{
    return TextFormat::fill(FRAME_FORMAT, figure, n);
}

Node* InfoChara::getIcon(int tag) const
{
    Sprite* idle = getChara(CHARA_IDLE);
    return idle ? idle->getChildByTag(tag) : nullptr;
}

// On a 640 wide view x is 320 - 187 = 133; parkedPos gives -150 and outPos 640 + 150 = 790, all at
// the same height.
Vec2 InfoChara::standPos() const
{
    const Size vs = Director::getInstance()->getVisibleSize();
    return Vec2(vs.width / 2 + X_STAND_GAP, vs.height / 2 + Y_INFO_CHARA_GAP);
}

Vec2 InfoChara::parkedPos() const
{
    const Size vs = Director::getInstance()->getVisibleSize();
    return Vec2(X_PARKED, vs.height / 2 + Y_INFO_CHARA_GAP);
}

Vec2 InfoChara::outPos() const
{
    const Size vs = Director::getInstance()->getVisibleSize();
    return Vec2(vs.width + X_OUT_GAP, vs.height / 2 + Y_INFO_CHARA_GAP);
}

// The animation is one action object per entry: it is stopped before it is
// run again, so it never runs twice on the same figure.
void InfoChara::restartAnime(int i)
{
    stopAnime(i);
    startAnime(i);
}

void InfoChara::setPosIdol()
{
    setCharaVisible(false, CHARA_IDLE);
    stopAnime(CHARA_IDLE);
    setCharaPos(parkedPos(), CHARA_WALK);
    setCharaVisible(true, CHARA_WALK);
    stopAnime(CHARA_WALK);
    moveState = MOVE_PARKED;
}

void InfoChara::startMoveIn()
{
    Sprite* walk = getChara(CHARA_WALK);
    if (!walk) return;
    // Drops an unfinished walk, so that two moves never pull on the sprite. It comes before the
    // new actions because it would remove them too.
    stopAllActions(CHARA_WALK);
    setCharaVisible(true, CHARA_WALK);
    walk->runAction(Sequence::create(MoveTo::create(MOVE_IN_TIME, standPos()), CallFunc::create([this] {
                                         moveState = MOVE_STANDING;
                                         stopCharaCenter();
                                         moveIcon();
                                         if (stopCallback) stopCallback(this, true);
                                     })));
    restartAnime(CHARA_WALK);
    moveState = MOVE_WALKING;
}

void InfoChara::stopCharaCenter()
{
    stopAnime(CHARA_WALK);
    setCharaVisible(false, CHARA_WALK);
    // The stopped animation may have left another picture. The hidden walking entry still serves
    // as the tap area, so it goes back to picture 1.
    replaceChara(frameName(1), CHARA_WALK);
    setCharaPos(getCharaPos(CHARA_WALK), CHARA_IDLE);
    setCharaVisible(true, CHARA_IDLE);
    restartAnime(CHARA_IDLE);
}

void InfoChara::moveIcon()
{
    GameDM* dm = InitScene::sharedInstance() ? InitScene::sharedInstance()->gameDM.get() : nullptr;
    // Without a store the video icon is chosen.
    const bool movie = dm ? dm->infoMovieFlg : true;
    Node* icon = getIcon(movie ? TAG_ICON_MOVIE : TAG_ICON_SNS);
    if (!icon) return;
    icon->stopAllActions();
    // An icon stopped in the middle of a hop would otherwise start the next visit off its place.
    // The jump ends where it begins, so it hops on the spot.
    icon->setPosition(Vec2(X_INFO_CHARA_ICON, Y_INFO_CHARA_ICON));
    icon->runAction(RepeatForever::create(JumpTo::create(
        ICON_JUMP_TIME, Vec2(X_INFO_CHARA_ICON, Y_INFO_CHARA_ICON), ICON_JUMP_HEIGHT, ICON_JUMPS)));
    icon->setVisible(true);
}

void InfoChara::startMoveOut()
{
    stopAnime(CHARA_IDLE);
    setCharaVisible(false, CHARA_IDLE);
    // Both tags are cleared, whichever icon the flag chose at arrival.
    for (int tag : {TAG_ICON_SNS, TAG_ICON_MOVIE}) {
        if (Node* icon = getIcon(tag)) {
            icon->stopAllActions();
            icon->setVisible(false);
        }
    }
    Sprite* walk = getChara(CHARA_WALK);
    if (!walk) return;
    stopAllActions(CHARA_WALK);
    setCharaVisible(true, CHARA_WALK);
    restartAnime(CHARA_WALK);
    walk->runAction(Sequence::create(MoveTo::create(MOVE_OUT_TIME, outPos()),
                                     CallFunc::create([this] { stopCharaOut(); })));
    moveState = MOVE_WALKING;
}

void InfoChara::stopCharaOut()
{
    setPosIdol();
    replaceChara(frameName(1), CHARA_WALK);
    if (stopCallback) stopCallback(this, false);
}

// Drops the move sequence together with its closing CallFunc, so stopCallback is not called and
// moveState keeps its value. The caller has to start the next move itself.
void InfoChara::cancelMove()
{
    stopAnime(CHARA_IDLE);
    setCharaVisible(false, CHARA_IDLE);
    stopAllActions(CHARA_WALK);
    stopAllActions(CHARA_IDLE);
}

// Measures the walking entry even while it is hidden, since it stays at the standing place. Only
// the width grows, so the left edge is kept and the area extends to the right. Visibility is not
// checked; the controller's tappable flag decides when a tap counts.
bool InfoChara::isTapInfoChara(const Vec2& p) const
{
    Sprite* walk = getChara(CHARA_WALK);
    if (!walk) return false;
    Rect r = MMUtil::getRectWithSprite(walk);
    r.size.width = std::max(r.size.width, TAP_MIN_WIDTH);
    return r.containsPoint(p);
}
