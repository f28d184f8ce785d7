/*
 * Builds a small character from nested sprites and keeps it moving: head and hair hang on the
 * body, the face on the head. Two idle loops renew themselves through action callbacks; the face
 * timer runs on the body node and the head shake on the head node, so each can be stopped alone. A
 * tap starts a spoken line that halts both loops, and hiding the balloon starts them again. The
 * stage number chooses the pictures, lines and voices, so it must be set before any of them is
 * looked up.
 */
#include "game/mainscreen/CharaMini.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <cstdio>

using engine::Vec2;

namespace {

// Without a random source both draw helpers return the lower bound, so the loops keep running with
// fixed values.
float drawFloat(float min, float max)
{
    MMRandom* r = InitScene::randomSource();
    return r ? r->randomFloatAtOnce(min, max) : min;
}

int drawInt(int min, int max)
{
    MMRandom* r = InitScene::randomSource();
    return r ? r->randomIntAtOnce(min, max) : min;
}

// One swing of the head: left, right, back to the middle.
engine::RefPtr<engine::Repeat> swing(int times)
{
    // The angles are absolute and end at 0, so repeated swings join without a jump and leave the
    // part upright.
    auto once =
        engine::Sequence::create(engine::RotateTo::create(CharaMini::SHAKE_SIDE_SEC, -CharaMini::SHAKE_ANGLE),
                                 engine::RotateTo::create(CharaMini::SHAKE_SWING_SEC, CharaMini::SHAKE_ANGLE),
                                 engine::RotateTo::create(CharaMini::SHAKE_SIDE_SEC, 0));
    return engine::Repeat::create(once.get(), static_cast<unsigned>(times));
}

constexpr const char* kAttentionPicture = "attention01.png";
constexpr const char* kSerifPicture = "chara_fukidashi.png";
constexpr float kAttentionBob = 30.0f;
constexpr float kAttentionBobSec = 0.5f;
constexpr float kSerifFontSize = 28.0f;
constexpr float kSerifLabelY = 93.0f;
const engine::Size kSerifLabelSize(430, 90);

} // namespace

CharaMini::CharaMini() = default;
CharaMini::~CharaMini() = default;

bool CharaMini::init()
{
    return engine::Layer::init();
}

bool CharaMini::init(int s)
{
    stage = s;
    // The order matters: head and hair need the body as parent and the face needs the head, and a
    // part whose parent is missing is silently left out.
    setBody();
    setHead();
    setFace();
    if (MAIN_CHARA_HAIR_ENAVLED) setHair();
    if (CHARA_SERIF_ENABLED) {
        checkAttention();
        setSerifBalloon();
    }
    if (MAIN_CHARA_BODY_ANIMATION) startBodyAnimation();
    return true;
}

// ------------------------------------------------------------------ pictures

std::string CharaMini::pictureName(int kind) const
{
    // A blinking body is drawn from numbered pictures, as the faces are.
    if (kind == KIND_BODY && MAIN_CHARA_BODY_ANIMATION) return numberedName(kind, 1);
    return ParamLoader::getStageParam(kind, stage) + ".png";
}

std::string CharaMini::numberedName(int kind, int n) const
{
    char name[128];
    // A table entry "abc" with n = 2 gives "abc_2.png"; a name longer than 127 characters is cut
    // to fit.
    std::snprintf(name, sizeof name, "%s_%d.png", ParamLoader::getStageParam(kind, stage).c_str(), n);
    return name;
}

std::string CharaMini::faceName(int n) const
{
    return numberedName(KIND_FACE, n);
}

// Creates a part or, if the tag is already taken, only swaps its picture. In the second case
// position, anchor, depth and children stay as they were, which lets updateChara reuse the set
// methods without rebuilding the tree.
engine::Sprite* CharaMini::placePart(engine::Node* parent, int tag, int z, const std::string& name,
                                     const Vec2& pos, const Vec2& anchor)
{
    if (!parent) return nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(parent->getChildByTag(tag))) {
        MMUtil::replaceSprite(sprite, name);
        return sprite;
    }
    auto sprite = MMUI::createSprite(name, pos, anchor);
    if (!sprite) return nullptr;
    parent->addChild(sprite, z, tag);
    // The parent holds a reference after addChild, so the plain pointer stays valid while the
    // sprite remains its child.
    return sprite.get();
}

void CharaMini::setBody()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    // The anchor is the middle of the bottom edge, so the body stands on this point and a taller
    // picture grows upwards.
    placePart(this, TAG_BODY, Z_BODY, pictureName(KIND_BODY),
              Vec2(vs.width / 2 + CHARA_MINI_POS_X_CENTER_GAP, vs.height / 2 + CHARA_MINI_POS_Y),
              Vec2(0.5f, 0));
}

void CharaMini::setHead()
{
    placePart(getBody(), TAG_HEAD, Z_HEAD, pictureName(KIND_HEAD), Vec2(CHARA_MINI_HEAD_X, CHARA_MINI_HEAD_Y),
              Vec2(CHARA_MINI_HEAD_ANCHOR_X, CHARA_MINI_HEAD_ANCHOR_Y));
}

void CharaMini::setHair()
{
    // Hair shares the head's position and anchor, so both turn about the same pivot when they
    // swing.
    placePart(getBody(), TAG_HAIR, Z_HAIR, pictureName(KIND_HAIR), Vec2(CHARA_MINI_HEAD_X, CHARA_MINI_HEAD_Y),
              Vec2(CHARA_MINI_HEAD_ANCHOR_X, CHARA_MINI_HEAD_ANCHOR_Y));
}

void CharaMini::setFace()
{
    placePart(getHead(), TAG_FACE, Z_FACE, faceName(1), Vec2(CHARA_MINI_FACE_X, CHARA_MINI_FACE_Y),
              Vec2(0.5f, 0.5f));
}

void CharaMini::replaceFace(int n)
{
    MMUtil::replaceSprite(getFace(), faceName(n));
}

engine::Sprite* CharaMini::getBody() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_BODY));
}

engine::Sprite* CharaMini::getHead() const
{
    // Each lookup walks down from the body by tag, so a missing parent gives null rather than a
    // bad access.
    engine::Sprite* body = getBody();
    return body ? dynamic_cast<engine::Sprite*>(body->getChildByTag(TAG_HEAD)) : nullptr;
}

engine::Sprite* CharaMini::getHair() const
{
    engine::Sprite* body = getBody();
    return body ? dynamic_cast<engine::Sprite*>(body->getChildByTag(TAG_HAIR)) : nullptr;
}

engine::Sprite* CharaMini::getFace() const
{
    engine::Sprite* head = getHead();
    return head ? dynamic_cast<engine::Sprite*>(head->getChildByTag(TAG_FACE)) : nullptr;
}

void CharaMini::show()
{
    if (engine::Sprite* body = getBody()) body->setVisible(true);
}

void CharaMini::hide()
{
    // Hiding the body hides everything hung on it as well: head, face, hair, balloon and attention
    // mark.
    if (engine::Sprite* body = getBody()) body->setVisible(false);
}

void CharaMini::evolusion(int s)
{
    // Voices must be dropped first, because their names are built from the old stage and the
    // length of the old line list; both are replaced below.
    uncacheVoice();
    stage = s;
    updateChara();
    if (CHARA_SERIF_ENABLED) serifList = ParamLoader::getSerifText(stage);
}

void CharaMini::updateChara()
{
    setBody();
    setHead();
    setFace();
    if (MAIN_CHARA_HAIR_ENAVLED) setHair();
}

// ------------------------------------------------------------------ idle loops

void CharaMini::startAction()
{
    isTapEnabled = false;
    // Clearing first leaves a single face timer and a single head loop, however often this is
    // called.
    stopAllCharaActions();
    isTapEnabled = true;
    setNormalFaceTemp();
    setRandomShakeHeadDelay();
}

void CharaMini::stopAction()
{
    isTapEnabled = false;
    stopAllCharaActions();
}

void CharaMini::stopAllCharaActions()
{
    stopFaceAction();
    stopHeadAction();
}

void CharaMini::stopFaceAction()
{
    // The face timers are actions of the body, not of the face. The blink runs on the layer and is
    // not stopped here.
    if (engine::Sprite* body = getBody()) body->stopAllActions();
    replaceFace(1);
}

void CharaMini::stopHeadAction()
{
    engine::Sprite* head = getHead();
    if (!head) return;
    head->stopAllActions();
    // A shake or bounce cut off midway would leave the head tilted or stretched, so both are put
    // back by hand.
    head->setRotation(0);
    head->setScale(1);
}

void CharaMini::setNormalFaceTemp()
{
    engine::Sprite* body = getBody();
    if (!body) return;
    const float t = drawFloat(FACE_NORMAL_MIN, FACE_NORMAL_MAX);
    replaceFace(1);
    // The callback picks another face, whose own timer calls back here, so normal and random faces
    // alternate until the body's actions are stopped.
    body->runAction(engine::Sequence::create(engine::DelayTime::create(t),
                                             engine::CallFunc::create([this] { setRandomFaceTemp(); })));
}

void CharaMini::setRandomFaceTemp()
{
    engine::Sprite* body = getBody();
    if (!body) return;
    // Face 1 is the normal one, so the draw starts at 2: a count of 4 allows faces 2 to 4.
    const int n = MMUtil::stoi(ParamLoader::getStageParam(KIND_FACE_NUM, stage));
    // A stage with a single face (or an unreadable count) has no other face to show.
    const int face = n >= 2 ? drawInt(2, n) : 1;
    const float t = drawFloat(FACE_RANDOM_MIN, FACE_RANDOM_MAX);
    replaceFace(face);
    body->runAction(engine::Sequence::create(engine::DelayTime::create(t),
                                             engine::CallFunc::create([this] { setNormalFaceTemp(); })));
}

void CharaMini::setFaceTemp(int face, float seconds)
{
    engine::Sprite* body = getBody();
    if (!body) return;
    replaceFace(face);
    // When the time is up the usual face loop takes over, beginning with the normal face.
    body->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                             engine::CallFunc::create([this] { setNormalFaceTemp(); })));
}

void CharaMini::setRandomShakeHeadDelay()
{
    engine::Sprite* head = getHead();
    if (!head) return;
    const float t = drawFloat(SHAKE_DELAY_MIN, SHAKE_DELAY_MAX);
    // The pause and the shake call each other in turn, which gives an endless loop with a new
    // random pause before each round.
    head->runAction(engine::Sequence::create(engine::DelayTime::create(t),
                                             engine::CallFunc::create([this] { setRandomShakeHead(); })));
}

void CharaMini::setRandomShakeHead()
{
    engine::Sprite* head = getHead();
    if (!head) return;
    // The count is drawn once and used for both head and hair, so they swing equally often and
    // stay in step.
    const int k = drawInt(SHAKE_REPEAT_MIN, SHAKE_REPEAT_MAX);
    head->runAction(
        engine::Sequence::create(swing(k), engine::CallFunc::create([this] { setRandomShakeHeadDelay(); })));
    // The hair swings with the head but never starts a round of its own.
    if (MAIN_CHARA_HAIR_ENAVLED)
        if (engine::Sprite* hair = getHair()) hair->runAction(swing(k));
}

void CharaMini::randomAction(float)
{
    setNormalFaceTemp();
    setRandomShakeHeadDelay();
}

void CharaMini::startPoyonHead()
{
    engine::Sprite* head = getHead();
    if (!head) return;
    head->setScale(1);
    engine::FiniteTimeActionList steps;
    // Only the height changes, the width stays at 1; each entry of the table is one step of
    // POYON_STEP_SEC.
    for (float y : POYON_SCALE_Y)
        steps.push_back(engine::ScaleTo::create(POYON_STEP_SEC, 1.0f, y));
    head->runAction(engine::Sequence::createWithList(steps));
}

// ------------------------------------------------------------------ touch

engine::Rect CharaMini::getTapRect() const
{
    return MMUtil::getRectWithSprite(getBody(), TAP_WIDTH_RATE, 1);
}

bool CharaMini::isTap(Vec2 point)
{
    if (!getBody()) return false;
    // The body is placed in this layer's coordinates, so the point is converted to them before the
    // test.
    return getTapRect().containsPoint(convertToNodeSpace(point));
}

bool CharaMini::tapBegin(Vec2 point)
{
    if (!isTap(point)) return false;
    // The first tap takes the mark away and stores that fact.
    if (isAttention) removeAttention();
    // Stopping comes before the bounce, since it would otherwise cancel the bounce and reset its
    // scale.
    stopHeadAction();
    startPoyonHead();
    setSerif(true);
    // Every tap that hits is counted, even when setSerif ignores it because a line is still being
    // guarded.
    if (GameDM* dm = InitScene::store()) dm->addCharaTapCount();
    ParticleController::tapChara(this, convertToNodeSpace(point));
    return true;
}

// A tap is handled whole in tapBegin, so the later touch phases have nothing to do.
void CharaMini::tapMove(Vec2) {}
void CharaMini::tapEnd(Vec2) {}
void CharaMini::cancelTap() {}
void CharaMini::checkTap() {}

void CharaMini::setTapEnabled(bool on)
{
    isTapEnabled = on;
}

// ------------------------------------------------------------------ balloon, voice, blink

void CharaMini::checkAttention()
{
    GameDM* dm = InitScene::store();
    // The stored flag means the mark has been dealt with: removeAttention sets it to true, and the
    // mark appears only while it is false.
    if (dm && !dm->isShowAttention(GameDM::ATT_TYPE_CHARA)) setAttention();
}

void CharaMini::setAttention()
{
    engine::Sprite* body = getBody();
    // The tag check keeps a second call from adding another mark.
    if (!body || body->getChildByTag(TAG_ATTENTION)) return;
    const Vec2 pos(body->getContentSize().width / 2, CHARA_MINI_ATTENTION_Y);
    auto mark = MMUI::createSprite(kAttentionPicture, pos);
    if (!mark) return;
    body->addChild(mark, Z_ATTENTION, TAG_ATTENTION);
    // The mark rises 30 and returns to its start, half a second each way, so the endless repeat
    // has no jump.
    auto bob =
        engine::Sequence::create(engine::MoveTo::create(kAttentionBobSec, pos + Vec2(0, kAttentionBob)),
                                 engine::MoveTo::create(kAttentionBobSec, pos));
    mark->runAction(engine::RepeatForever::create(bob.get()));
    isAttention = true;
}

void CharaMini::removeAttention()
{
    if (engine::Sprite* body = getBody()) body->removeChildByTag(TAG_ATTENTION);
    isAttention = false;
    if (GameDM* dm = InitScene::store()) {
        // Saved at once, so the mark stays away after a restart too.
        dm->setShowAttention(GameDM::ATT_TYPE_CHARA, true);
        dm->saveMainData();
    }
}

void CharaMini::setSerifBalloon()
{
    // Lines are loaded before the checks, so a repeated call still refreshes them while keeping
    // the existing balloon.
    serifList = ParamLoader::getSerifText(stage);
    engine::Sprite* body = getBody();
    if (!body || body->getChildByTag(TAG_SERIF)) return;
    auto balloon = MMUI::createSprite(
        kSerifPicture, Vec2(body->getContentSize().width / 2, CHARA_MINI_SERIF_Y), Vec2(0.5f, 0));
    if (!balloon) return;
    balloon->setVisible(false);
    body->addChild(balloon, Z_SERIF, TAG_SERIF);
    auto label =
        MMUI::createLabel("", Vec2(balloon->getContentSize().width / 2, kSerifLabelY), kSerifFontSize,
                          ParamLoader::getFontName(), COLOR_SERIF_TEXT, Vec2(0.5f, 0.5f), kSerifLabelSize);
    if (label) balloon->addChild(label, 1, TAG_SERIF_LABEL);
}

void CharaMini::setSerif(bool speak)
{
    // The speaking sound comes before the checks below, so it plays even when no new line is
    // shown.
    if (AudioEngineMN* audio = InitScene::sound(); speak && audio) audio->seSpeak();
    if (!CHARA_SERIF_ENABLED) return;
    engine::Sprite* body = getBody();
    auto* balloon = body ? dynamic_cast<engine::Sprite*>(body->getChildByTag(TAG_SERIF)) : nullptr;
    // A tap during the guard time leaves the current line alone.
    if (isSerifBusy || !balloon || serifList.empty()) return;
    isSerifBusy = true;
    scheduleOnce([this](float) { isSerifBusy = false; }, SERIF_GUARD_SEC, "serifGuard");

    // Entries count from 0 but voices from 1: with five lines the draw gives 0 to 4, and entry 0
    // plays voice 1.
    const int line = drawInt(0, static_cast<int>(serifList.size()) - 1);
    const std::vector<std::string>& entry = serifList[static_cast<size_t>(line)];
    // An entry holds the face number first and the text second; a missing text shows as blank and
    // a missing face number as face 1.
    if (auto* label = dynamic_cast<engine::Label*>(balloon->getChildByTag(TAG_SERIF_LABEL)))
        label->setString(entry.size() > 1 ? entry[1] : std::string());
    // The idle loops stop so that no timer changes the face during the line. This must come before
    // replaceFace, because stopping also puts face 1 back.
    stopAllCharaActions();
    replaceFace(entry.empty() ? 1 : MMUtil::stoi(entry[0]));
    playVoice(line + 1);

    // An earlier run still in progress would call hideSerif in the middle of the new line, so it
    // is stopped and its scale reset.
    balloon->stopAllActions();
    balloon->setScale(1);
    balloon->setVisible(true);
    // The balloon pops up to 1.2 and settles within 0.3 s, stays for SERIF_SHOW_SEC and is then
    // hidden.
    balloon->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
        engine::DelayTime::create(SERIF_SHOW_SEC), engine::CallFunc::create([this] { hideSerif(); })));
}

void CharaMini::hideSerif()
{
    engine::Sprite* body = getBody();
    if (engine::Node* balloon = body ? body->getChildByTag(TAG_SERIF) : nullptr) balloon->setVisible(false);
    replaceFace(1);
    // Both idle loops, stopped when the line began, start again here.
    setNormalFaceTemp();
    setRandomShakeHeadDelay();
}

void CharaMini::playVoice(int line)
{
    if (!VOICE_ENABLED_CHARA) return;
    AudioEngineMN* audio = InitScene::sound();
    if (!audio) return;
    // A line still sounding is cut off so that two voices do not overlap; a negative id means
    // there is nothing to stop.
    if (voiceId >= 0) audio->stopSe(voiceId);
    voiceId = audio->playSe(voiceName(line), audio->volumeVoice);
}

std::string CharaMini::voiceName(int line) const
{
    char name[64];
    std::snprintf(name, sizeof name, "voice_serif_%02d%02d.mp3", stage, line);
    return name;
}

void CharaMini::uncacheVoice()
{
    if (!VOICE_ENABLED_CHARA) return;
    AudioEngineMN* audio = InitScene::sound();
    if (!audio) return;
    // Counts from 1 like the voice names, and covers the lines of the list now loaded.
    for (size_t i = 1; i <= serifList.size(); ++i) {
        audio->uncache(voiceName(static_cast<int>(i)));
    }
}

void CharaMini::startBodyAnimation()
{
    schedule(
        [this](float) {
            engine::Sprite* body = getBody();
            if (!body) return;
            // The body is looked up again when each step runs, not kept from when the blink was
            // set up.
            auto closed = engine::CallFunc::create(
                [this] { MMUtil::replaceSprite(getBody(), numberedName(KIND_BODY, 2)); });
            auto open = engine::CallFunc::create(
                [this] { MMUtil::replaceSprite(getBody(), numberedName(KIND_BODY, 1)); });
            auto blink = engine::Sequence::create(closed, engine::DelayTime::create(BODY_BLINK_SEC), open,
                                                  engine::DelayTime::create(BODY_BLINK_SEC));
            // Each round blinks either MAIN_CHARA_BODY_ANIMATION_PATTERN times or once more, so
            // the rhythm varies.
            const int times =
                drawInt(MAIN_CHARA_BODY_ANIMATION_PATTERN, MAIN_CHARA_BODY_ANIMATION_PATTERN + 1);
            // Run on the layer rather than the body, so that stopFaceAction cannot cut a blink
            // short and leave picture 2 showing.
            runAction(engine::Repeat::create(blink.get(), static_cast<unsigned>(times)));
        },
        BODY_BLINK_INTERVAL, "bodyBlink");
}

void CharaMini::initCustomEvent() {}
void CharaMini::removeCustomEvent() {}
