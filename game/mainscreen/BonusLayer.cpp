/*
 * Runs a countdown in two phases that share one counter, both entered through startCountDown. init
 * builds every picture hidden. The ready phase is a chain of actions in which each digit's end
 * starts the next digit; when it runs out, the layer reports true and calls startCountDown again
 * for the timed phase. That phase is driven by a repeating schedule, which at its end reports
 * false and takes the layer off its parent. Nodes are found by tag each time, so a missing picture
 * does not stop the count.
 */
#include "game/mainscreen/BonusLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using namespace engine;

std::string BonusLayer::digitPicture(int digit)
{
    // Clamping keeps the file name within the ten digit pictures: 12 would give the picture of 9,
    // and -1 that of 0.
    return TextFormat::fill(IMG_DIGIT, std::clamp(digit, 0, 9));
}

bool BonusLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    const Size vs = Director::getInstance()->getVisibleSize();
    // The colour carries the final opacity, but the backdrop starts at 0 so that startCountDown
    // can fade it in.
    if (LayerColor* back = setBackLayerColor(Color4B(255, 255, 255, BACK_OPACITY), true, TAG_BACK, Z_BACK))
        back->setOpacity(0);
    auto frame = MMUI::createSprite(IMG_FRAME, Vec2(vs.width / 2, vs.height / 2), Vec2(0.5f, 0.5f));
    // A missing frame still counts as success; the ready phase then ends at once and the timed
    // phase runs without digits.
    if (!frame) return true;
    frame->setVisible(false);
    const float cx = frame->getContentSize().width / 2;
    struct Digit {
        int tag;
        int digit;
        float x;
    };
    // The ready digit sits in the middle of the frame, the two counting digits 25 to its left and
    // right; showing one phase's digits means hiding the other's.
    for (const Digit& d : {Digit{TAG_READY, READY_FROM, cx}, Digit{TAG_TENS, 0, cx - DIGIT_DX},
                           Digit{TAG_UNITS, 0, cx + DIGIT_DX}})
        if (auto sprite = MMUI::createSprite(digitPicture(d.digit), Vec2(d.x, DIGIT_Y), Vec2(0.5f, 0.5f))) {
            sprite->setVisible(false);
            frame->addChild(sprite, Z_DIGIT, d.tag);
        }
    const std::string food = ParamLoader::getParamText(TEXT_FOOD);
    const std::string font = ParamLoader::getFontName();
    if (auto label =
            MMUI::createLabelCV(TextFormat::fill(ParamLoader::getParamText(TEXT_SHAKE), food, food),
                                Vec2(cx, TEXT1_Y), FONT_SIZE_TEXT, font, COLOR_BONUS_COUNTDOWN_POP_TEXT))
        frame->addChild(label, Z_TEXT, TAG_TEXT1);
    if (auto label = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_PHONE), Vec2(cx, TEXT2_Y),
                                         FONT_SIZE_TEXT, font, COLOR_BONUS_COUNTDOWN_POP_TEXT))
        frame->addChild(label, Z_TEXT, TAG_TEXT2);
    addChild(frame, Z_FRAME, TAG_FRAME);
    return true;
}

void BonusLayer::startCountDown(bool ready, int stageForMusic)
{
    Node* frame = getChildByTag(TAG_FRAME);
    if (ready) {
        counter = READY_FROM;
        // The frame and the first digit wait for the 0.4 s fade, while the music below starts
        // right away.
        if (Node* back = getChildByTag(TAG_BACK))
            back->runAction(
                Sequence::create(FadeTo::create(BACK_FADE, BACK_OPACITY), CallFunc::create([this] {
                                     if (Node* f = getChildByTag(TAG_FRAME)) f->setVisible(true);
                                     runReadyDigit();
                                 })));
        else
            runReadyDigit();
        const std::string music = ParamLoader::getStageParam(STAGE_PARAM_BONUS_BGM, stageForMusic);
        InitScene* root = InitScene::sharedInstance();
        if (!music.empty() && root && root->audioEngine) root->audioEngine->playBGMCV(music + ".mp3", true);
        return;
    }
    const Size vs = Director::getInstance()->getVisibleSize();
    ParticleController::bonus(this, Vec2(vs.width / 2, PARTICLE_Y));
    counter = static_cast<int>(SEC_BONUS_TIME);
    // The full value is drawn here because countDown lowers the counter before it draws; without
    // this the first number would be skipped.
    showCount(counter);
    if (frame) {
        frame->setPosition(Vec2(vs.width / 2, FRAME_TOP_Y));
        frame->setVisible(true);
        for (int tag : {TAG_TENS, TAG_UNITS})
            if (Node* digit = frame->getChildByTag(tag)) digit->setVisible(true);
    }
    schedule([this](float dt) { countDown(dt); }, COUNT_INTERVAL, SCHEDULE_COUNT);
}

void BonusLayer::runReadyDigit()
{
    Node* frame = getChildByTag(TAG_FRAME);
    Node* digit = frame ? frame->getChildByTag(TAG_READY) : nullptr;
    if (!digit) {
        // Without its picture the ready phase still ends, at once.
        counter = 1;
        // With the counter at 1, readyDigitDone skips its repeat branch and goes straight on to
        // the timed phase.
        readyDigitDone();
        return;
    }
    // The previous round left the digit hidden, at double size and opacity 120, so all three are
    // reset before it plays again.
    digit->setOpacity(255);
    digit->setScale(1);
    digit->setVisible(true);
    // One digit lasts 0.2 s + 0.8 s = 1 s, so the whole ready phase takes three seconds after the
    // fade.
    digit->runAction(Sequence::create(
        DelayTime::create(READY_WAIT),
        Spawn::create(ScaleTo::create(READY_GROW, READY_SCALE), FadeTo::create(READY_GROW, READY_OPACITY)),
        Hide::create(), CallFunc::create([this] { readyDigitDone(); })));
}

void BonusLayer::readyDigitDone()
{
    const int old = counter;
    --counter;
    Node* frame = getChildByTag(TAG_FRAME);
    auto* digit = frame ? dynamic_cast<Sprite*>(frame->getChildByTag(TAG_READY)) : nullptr;
    // From 3, the first call sees old 3 and shows 2, the second sees 2 and shows 1, and the third
    // sees 1 and falls through to the end.
    if (old > 1 && digit) {
        MMUtil::replaceSprite(digit, digitPicture(counter));
        runReadyDigit();
        return;
    }
    if (Node* back = getChildByTag(TAG_BACK)) back->setOpacity(0);
    if (digit) digit->setVisible(false);
    if (frame) frame->setVisible(false);
    // The owner hears of the start before the timed phase is set up. The stage number passed next
    // has no effect, since only the ready branch reads it.
    report(true);
    startCountDown(false, 1);
}

void BonusLayer::showCount(int value)
{
    Node* frame = getChildByTag(TAG_FRAME);
    if (!frame) return;
    MMUtil::replaceSprite(dynamic_cast<Sprite*>(frame->getChildByTag(TAG_TENS)), digitPicture(value / 10));
    MMUtil::replaceSprite(dynamic_cast<Sprite*>(frame->getChildByTag(TAG_UNITS)), digitPicture(value % 10));
}

void BonusLayer::countDown(float)
{
    // Starting from 10, the tenth tick shows 00 and the eleventh falls through to the end.
    if (counter > 0) {
        --counter;
        showCount(counter);
        return;
    }
    // One second after "00": the time is up.
    RefPtr<BonusLayer> keep(this);
    // The reference held in keep lets the rest of this method use the layer even if the callback
    // or the removal drops the last other one.
    ParticleController::endBonus(this);
    unschedule(SCHEDULE_COUNT);
    if (Node* frame = getChildByTag(TAG_FRAME)) frame->setVisible(false);
    report(false);
    removeFromParentAndCleanup(true);
}

void BonusLayer::report(bool readyDone)
{
    if (!endCallback) return;
    auto cb = endCallback; // survives the callback replacing itself
    cb(readyDone);
}
