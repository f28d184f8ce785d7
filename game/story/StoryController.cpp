#include "game/story/StoryController.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTint.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TextFormat.h"
#include "game/story/StoryChara.h"
#include "game/story/StoryImage.h"
#include "game/story/StoryText.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using engine::Vec2;

namespace {

engine::Size visibleSize()
{
    return engine::Director::getInstance()->getVisibleSize();
}

// A line with nobody on stage: what a scene without speaker rows plays.
ParamLoader::KEY_STORY_CHARA emptyLine()
{
    const std::string none(StoryChara::BODY_NONE);
    ParamLoader::KEY_STORY_CHARA line;
    line.leftBody = none;
    line.rightBody = none;
    return line;
}

} // namespace

StoryController::StoryController() = default;
StoryController::~StoryController() = default;

bool StoryController::init()
{
    if (!MMBaseLayer::init()) return false;
    setModal();
    return true;
}

// The order matters: initParam fills charaParam and lineNum before setChara reads them, and
// initCharaBase makes the layer that initChara hangs the figures on. A missing background or
// figure is tolerated; the text window alone decides the result, since it carries the buttons.
bool StoryController::init(Type t, int stage, int number)
{
    type = t;
    stageNo = stage;
    storyNo = number;
    nowLine = 0;
    initParam();
    initBackLayer();
    initCharaBase();
    initStoryText();
    initChara();
    setChara();
    checkStoryTextSkipMenu();
    return getStoryText() != nullptr;
}

// --- building

void StoryController::initParam()
{
    switch (type) {
    case TYPE_OP:
        charaParam = ParamLoader::getStoryOpChara();
        storyText = ParamLoader::getStoryOpText();
        break;
    case TYPE_STAGE:
        charaParam = ParamLoader::getStoryStageChara(stageNo, storyNo);
        storyText = ParamLoader::getStoryStageText(stageNo, storyNo);
        break;
    case TYPE_END:
        charaParam = ParamLoader::getStoryEndChara(storyNo);
        storyText = ParamLoader::getStoryEndText(storyNo);
        break;
    default: break;
    }
    if (storyText.size() != charaParam.size()) engine::MessageBox::show(TXT_DATA_ERROR, TXT_DATA_ERROR_TITLE);
    // The speaker rows decide the lines. A scene without any still plays
    // one empty line with close, so that the player can always leave; a
    // line without a text shows an empty one.
    if (charaParam.empty()) charaParam.push_back(emptyLine());
    lineNum = static_cast<int>(charaParam.size());
    // The texts only ever grow: 12 rows with 10 texts gain two empty ones, while with 10 rows and
    // 12 texts the last two are never reached. Any line below lineNum can therefore index both
    // vectors.
    if (storyText.size() < charaParam.size()) storyText.resize(charaParam.size());
}

std::string StoryController::getBackImageName() const
{
    switch (type) {
    case TYPE_STAGE: return ParamLoader::getStageParam(KIND_BACK, stageNo) + ".png";
    case TYPE_END:
        // Entry 0 is the default picture, so ending n uses entry n + 1: ending 1 takes
        // BG_TALKS[2]. A number outside the table falls back to the last entry.
        if (storyNo + 1 >= 1 && storyNo + 1 < static_cast<int>(BG_TALKS.size())) return BG_TALKS[storyNo + 1];
        return BG_TALKS.back();
    default: return BG_TALKS[0];
    }
}

std::string StoryController::getBgmName() const
{
    switch (type) {
    case TYPE_OP: return BGM_OPENING;
    case TYPE_STAGE: return ParamLoader::getStageParam(KIND_BGM, stageNo) + ".mp3";
    case TYPE_END:
        // Endings count from 1 and the table from 0, so ending 1 takes BGM_ENDINGS[0]. Outside the
        // table the name is empty, and startShow then starts no music.
        if (storyNo >= 1 && storyNo <= static_cast<int>(BGM_ENDINGS.size())) return BGM_ENDINGS[storyNo - 1];
        return {};
    default: return {};
    }
}

void StoryController::initBackLayer()
{
    const engine::Size vs = visibleSize();
    if (auto back =
            MMUI::createSprite(getBackImageName(), Vec2(vs.width / 2, vs.height / 2), Vec2(0.5f, 0.5f)))
        addChild(back, Z_BACK, TAG_BACK);
}

void StoryController::initCharaBase()
{
    auto base = engine::Layer::create();
    if (!base) return;
    // Cascading lets the single fade on this layer reach both figures, which stay unseen at
    // opacity 0 until fadeinChara runs.
    base->setCascadeOpacityEnabled(true);
    base->setOpacity(0);
    addChild(base, Z_CHARA_BASE, TAG_CHARA_BASE);
}

void StoryController::initStoryText()
{
    engine::RefPtr<StoryText> text = engine::makeRef<StoryText>();
    if (!text || !text->init(this, StoryText::TYPE_STORY)) return;
    // Stays hidden until the first readable line, which comes after the speakers have faded in.
    text->setVisible(false);
    addChild(text, Z_STORY_TEXT, TAG_STORY_TEXT);
}

void StoryController::initChara()
{
    engine::Node* base = getCharaBase();
    if (!base) return;
    const struct {
        StoryChara::PosType pos;
        int tag;
        int z;
    } slots[] = {{StoryChara::POS_LEFT, TAG_CHARA_LEFT, Z_CHARA_BACK},
                 {StoryChara::POS_RIGHT, TAG_CHARA_RIGHT, Z_CHARA_FRONT}};
    for (const auto& s : slots) {
        engine::RefPtr<StoryChara> chara = engine::makeRef<StoryChara>();
        if (!chara || !chara->init(s.pos)) continue;
        base->addChild(chara, s.z, s.tag);
    }
}

// Decides once, during initialisation, whether skip may be offered; setStoryTextMenu reuses the
// result for each line. Stories count from 1 and their flags from 0, so story 3 of a stage asks
// for flag 2. Without a game state there is no skip.
void StoryController::checkStoryTextSkipMenu()
{
    const GameDM* dm = InitScene::store();
    isSkip = false;
    if (!dm) return;
    switch (type) {
    case TYPE_OP: isSkip = dm->isInitPlay(1); break;
    case TYPE_STAGE: isSkip = dm->isUnlockStory(stageNo, storyNo - 1); break;
    case TYPE_END: isSkip = dm->isCharaComplete(storyNo - 1); break;
    default: break;
    }
}

// --- one line

void StoryController::setChara()
{
    if (nowLine < 0 || nowLine >= lineNum) return;
    const ParamLoader::KEY_STORY_CHARA& line = charaParam[nowLine];
    StoryChara* left = getChara(TAG_CHARA_LEFT);
    StoryChara* right = getChara(TAG_CHARA_RIGHT);
    // "LR" makes both speakers active; a value other than "L", "R" or "LR" greys both.
    const bool both = line.position == "LR";
    if (left) left->setChara(line.leftBody, line.leftFace, both || line.position == "L");
    if (right) right->setChara(line.rightBody, line.rightFace, both || line.position == "R");
    if (!left || !right) return;
    // The active speaker is drawn over the other. For "LR" the order stays as the line shown
    // before left it.
    if (line.position == "L") {
        left->setLocalZOrder(Z_CHARA_FRONT);
        right->setLocalZOrder(Z_CHARA_BACK);
    } else if (line.position == "R") {
        left->setLocalZOrder(Z_CHARA_BACK);
        right->setLocalZOrder(Z_CHARA_FRONT);
    }
}

void StoryController::checkShowStoryImage()
{
    if (nowLine < 0 || nowLine >= lineNum) return;
    const int n = charaParam[nowLine].imageNo;
    // Pictures count from 1; 0 or less means that the line has none and takes down the one before.
    if (n >= 1)
        setStoryImage(n);
    else
        setStoryImageHide();
}

void StoryController::setStoryImage(int n)
{
    StoryImage* image = getStoryImage();
    // The picture node is made on first need and then reused, so a scene without pictures never
    // creates it.
    if (!image) {
        engine::RefPtr<StoryImage> made = engine::makeRef<StoryImage>();
        if (!made || !made->init(StoryImage::TYPE_STORY)) return;
        addChild(made, Z_STORY_IMAGE, TAG_STORY_IMAGE);
        image = made.get();
    }
    image->show(n);
}

void StoryController::setStoryImageHide()
{
    if (StoryImage* image = getStoryImage()) image->hide();
}

void StoryController::setStoryTextMenu()
{
    StoryText* text = getStoryText();
    if (!text) return;
    const bool last = nowLine + 1 >= lineNum;
    text->setMenuVisibleClose(last);
    text->setMenuVisibleArrow(nowLine != 0, !last);
    text->setMenuVisibleSkip(!last && isSkip);
}

bool StoryController::setStoryText()
{
    if (nowLine < 0 || nowLine >= lineNum) return false;
    std::string name = ParamLoader::getCharaName(charaParam[nowLine].nameKey);
    // Names and lines are shown as they stand; neither is ever a format.
    std::string text = storyText[nowLine];
    // The whole text must equal the tag; a line that merely contains it is shown as ordinary text.
    // An effect line has its name and text blanked so that the tag never reaches the window.
    const bool effect = text == STORY_EFFECT_TAG;
    if (effect) {
        name.clear();
        text.clear();
    }
    if (StoryText* window = getStoryText()) {
        window->setTitle(name);
        window->setStory(text);
    }
    return effect;
}

// Finishes the display of the current line once speakers and picture are set. The direction
// matters for effect lines only: forward they flash, backward they are passed over.
void StoryController::checkStoryTextNext(bool back)
{
    StoryText* window = getStoryText();
    setStoryTextMenu();
    bool effect = setStoryText();
    // A flash leads on to the next line; on the last line there is none, so
    // the line shows as an empty one with close.
    if (effect && nowLine + 1 >= lineNum) effect = false;
    if (!effect) {
        if (window) window->setVisible(true);
        playVoice();
        return;
    }
    if (!back) {
        if (window) window->setVisible(false);
        startEffect();
        evolutionParticle();
        fadeInEffect();
        return;
    }
    // Stepping back lands on the line before the effect, without a flash;
    // on a run of effect lines it keeps stepping back over all of them.
    stopVoice();
    if (nowLine == 0) return;
    moveLine(nowLine - 1, true);
}

// Does no range check, so callers must pass a line from 0 to lineNum - 1. The speakers and picture
// of an effect line are applied too; going forward they are what the flash rises over.
void StoryController::moveLine(int line, bool back)
{
    nowLine = line;
    setChara();
    checkShowStoryImage();
    checkStoryTextNext(back);
}

// --- timelines

void StoryController::startShow()
{
    if (GameDM* dm = InitScene::store()) dm->clearDebugLog();
    if (AudioEngineMN* audio = InitScene::sound()) {
        if (type == TYPE_OP) {
            audio->bgmOpening();
        } else {
            const std::string bgm = getBgmName();
            if (!bgm.empty()) audio->playBGMCV(bgm, true);
        }
    }
    fadeinChara();
}

void StoryController::fadeinChara()
{
    engine::Node* base = getCharaBase();
    if (!base) return;
    // The first line skips moveLine because init has already placed its speakers; only the picture
    // and the text are left to do when the fade ends.
    base->runAction(engine::Sequence::create(engine::DelayTime::create(SEC_CHARA_WAIT),
                                             engine::FadeIn::create(SEC_CHARA_FADE),
                                             engine::CallFunc::create([this] {
                                                 checkShowStoryImage();
                                                 checkStoryTextNext(false);
                                             })));
}

void StoryController::startEffect()
{
    if (AudioEngineMN* audio = InitScene::sound()) audio->seEvolution();
}

void StoryController::evolutionParticle()
{
    ParticleController::evolution(this, Vec2(visibleSize().width / 2, 0));
}

void StoryController::fadeInEffect()
{
    // Every flash has its own white layer: a second effect line right after
    // the first starts its flash while the first one is still fading out.
    auto flash = MMUI::createColorLayerFull(engine::Color4B(255, 255, 255, 255));
    if (!flash) return;
    flash->setOpacity(0);
    addChild(flash, Z_EFFECT, TAG_EFFECT);
    // Until the flash has brought up the next line the buttons do nothing,
    // so the line the flash moves on from is the effect line itself.
    isEffectWaiting = true;
    // Taken by value, so the target stays the line after this effect whatever nowLine holds when
    // the callback runs.
    const int from = nowLine;
    flash->runAction(engine::Sequence::create(
        engine::DelayTime::create(SEC_EFFECT_WAIT), engine::FadeIn::create(SEC_EFFECT_FADE_IN),
        engine::CallFunc::create([this, from] {
            // Cleared before moveLine, because the next line may be an effect as well and set the
            // flag again; clearing it afterwards would wipe out that second wait.
            isEffectWaiting = false;
            // A closed ending stays on its parent for a while and its actions go on, so the flash
            // must not bring up a line then.
            if (isClosed || from + 1 >= lineNum) return;
            moveLine(from + 1, false);
        }),
        engine::DelayTime::create(SEC_EFFECT_HOLD), engine::FadeOut::create(SEC_EFFECT_FADE_OUT),
        engine::RemoveSelf::create(true)));
}

// --- buttons

void StoryController::btnLeftTapped()
{
    if (!isMenuActive()) return;
    stopVoice();
    // Passing true makes a step back cross effect lines without replaying them.
    if (nowLine >= 1) moveLine(nowLine - 1, true);
}

void StoryController::btnRightTapped()
{
    if (!isMenuActive()) return;
    stopVoice();
    // On the last line a press does no more than silence the voice.
    if (nowLine + 1 < lineNum) moveLine(nowLine + 1, false);
}

void StoryController::btnSkipTapped()
{
    if (!isMenuActive()) return;
    stopVoice();
    // Skipping lands on the last line instead of closing, so the scene still ends through the
    // close button. Should that line be an effect, it shows as an empty line with close.
    moveLine(lineNum - 1, false);
}

// Saves after every mark, so the last number stored tells how far closing got: 400 as the last one
// means the owner's callback returned but the removal step did not finish.
void StoryController::markDebug(int step)
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    dm->addDebugLog(TextFormat::fill("[BugCheck]:[StoryController::btnCloseTapped][%d]", step));
    dm->saveDebugData();
}

void StoryController::btnCloseTapped()
{
    if (!isMenuActive()) return;
    isClosed = true;
    // The owner's callback or the removal below may release the player.
    engine::RefPtr<StoryController> keep(this);
    if (StoryText* window = getStoryText()) window->setMenuEnabled(false);
    markDebug(100);
    // The playing voice is stopped before clearVoiceChache drops its file from the cache.
    stopVoice();
    markDebug(200);
    clearVoiceChache();
    markDebug(300);
    // The owner is told while the player is still on its parent, unlike after the removal below.
    if (closeCallback) closeCallback(type);
    markDebug(400);
    // An ending remains on screen for SEC_END_REMOVE after the owner was told; the other scenes go
    // within this call.
    if (type == TYPE_END)
        runAction(engine::Sequence::create(engine::DelayTime::create(SEC_END_REMOVE),
                                           engine::RemoveSelf::create(true)));
    else
        removeFromParentAndCleanup(true);
    // Still a member call after a possible removal, which is why the reference above is held. For
    // an ending, 500 means only that the removal was scheduled.
    markDebug(500);
}

// --- voices

std::string StoryController::getVoiceFile(int k) const
{
    switch (type) {
    case TYPE_OP: return TextFormat::fill("voice_OP_%02d.mp3", k);
    case TYPE_STAGE: return TextFormat::fill("voice_stage_%02d%02d%02d.mp3", stageNo, storyNo, k);
    case TYPE_END: return TextFormat::fill("voice_END_%02d%02d.mp3", storyNo, k);
    default: return {};
    }
}

void StoryController::playVoice()
{
    if (!VOICE_ENABLED_STORY) return;
    AudioEngineMN* audio = InitScene::sound();
    // Effect lines use up a number although they play no voice on the way: if the second line is
    // an effect, the third still plays file 03.
    const std::string name = getVoiceFile(nowLine + 1);
    // -1 stands for no voice, and stopVoice returns early on it. The volume is read at every
    // start, so a changed setting applies from the next line.
    voiceId = audio && !name.empty() ? audio->playSe(name, audio->volumeVoice) : -1;
}

void StoryController::stopVoice()
{
    if (voiceId < 0) return;
    if (AudioEngineMN* audio = InitScene::sound()) audio->stopSe(voiceId);
    voiceId = -1;
}

void StoryController::clearVoiceChache()
{
    if (!VOICE_ENABLED_STORY) return;
    AudioEngineMN* audio = InitScene::sound();
    if (!audio) return;
    // Covers every line of the scene, including skipped and effect lines whose voice was never
    // started.
    for (int k = 1; k <= lineNum; ++k)
        audio->uncache(getVoiceFile(k));
}

// --- children

StoryText* StoryController::getStoryText() const
{
    // Looked up by tag on each call instead of kept as a pointer; the result is null when the
    // child was not built, so callers check it.
    return dynamic_cast<StoryText*>(getChildByTag(TAG_STORY_TEXT));
}

engine::Node* StoryController::getCharaBase() const
{
    return getChildByTag(TAG_CHARA_BASE);
}

StoryChara* StoryController::getChara(int tag) const
{
    engine::Node* base = getCharaBase();
    return base ? dynamic_cast<StoryChara*>(base->getChildByTag(tag)) : nullptr;
}

StoryImage* StoryController::getStoryImage() const
{
    return dynamic_cast<StoryImage*>(getChildByTag(TAG_STORY_IMAGE));
}
