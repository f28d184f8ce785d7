/*
 * Plays the branching talk line by line, then asks its question and reports the outcome to the
 * owner through closeCallback. nowLine is the shared position: character, picture, text, arrows
 * and voice all read it, so moving means setting it and refreshing them together. In play the
 * right arrow on the last line opens the question, whose answer goes through a confirmation that
 * either reopens the question or ends the player. In a replay there is no question and the last
 * line offers close instead. Both endings go through finish, which sets isDecided so that late
 * callbacks do nothing.
 */
#include "game/story/ForkController.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTint.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/TextFormat.h"
#include "game/story/ForkConfirmPopup.h"
#include "game/story/ForkQAPop.h"
#include "game/story/StoryChara.h"
#include "game/story/StoryImage.h"
#include "game/story/StoryText.h"
#include "game/toolkit/MMUI.h"

using engine::RefPtr;
using engine::Vec2;

ForkController::ForkController() = default;
ForkController::~ForkController() = default;

// The order matters: the character needs its base layer, and setChara needs the talk rows. The
// text window is the one part the player cannot do without, so init fails when it is missing.
bool ForkController::init()
{
    if (!MMBaseLayer::init()) return false;
    setModal();
    initBackLayer();
    initCharaBase();
    initStoryText();
    getTalkInfo();
    initChara();
    setChara();
    return getStoryText() != nullptr;
}

// --- building

void ForkController::initBackLayer()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    if (auto back = MMUI::createSprite(BG_TALKS[1], Vec2(vs.width / 2, vs.height / 2), Vec2(0.5f, 0.5f)))
        addChild(back, Z_BACK, TAG_BACK);
}

void ForkController::initCharaBase()
{
    if (getCharaBase()) return;
    auto base = engine::Layer::create();
    if (!base) return;
    // Lets the fade of this layer carry over to the character inside it; without it only the empty
    // layer would change opacity.
    base->setCascadeOpacityEnabled(true);
    base->setOpacity(0);
    addChild(base, Z_CHARA_BASE, TAG_CHARA_BASE);
}

void ForkController::initStoryText()
{
    RefPtr<StoryText> text = engine::makeRef<StoryText>();
    if (!text || !text->init(this, StoryText::TYPE_FORK)) return;
    // Hidden until the character has faded in; showStoryText reveals it with the first line.
    text->setVisible(false);
    // The fork never offers skip.
    text->setMenuVisibleSkip(false);
    addChild(text, Z_STORY_TEXT, TAG_STORY_TEXT);
}

void ForkController::getTalkInfo()
{
    talkParam = ParamLoader::getForkTalkParam();
    talkText = ParamLoader::getForkTalkText();
    if (talkText.size() != talkParam.size())
        engine::Log::warn("fork", "the branching talk has " + std::to_string(talkParam.size()) +
                                      " speaker rows and " + std::to_string(talkText.size()) + " texts");
    // The speaker rows decide the lines; a talk without any still has one
    // empty line, so that the question can always be reached.
    if (talkParam.empty()) {
        ParamLoader::KEY_FORK_TALK_PARAM line;
        line.body = StoryChara::BODY_NONE;
        talkParam.push_back(line);
    }
    // Gives every row a text, so talkText[nowLine] is valid wherever nowLine is below lineNum.
    if (talkText.size() < talkParam.size()) talkText.resize(talkParam.size());
    nowLine = 0;
    lineNum = static_cast<int>(talkParam.size());
}

void ForkController::initChara()
{
    engine::Node* base = getCharaBase();
    if (!base) return;
    RefPtr<StoryChara> chara = engine::makeRef<StoryChara>();
    if (!chara || !chara->init(StoryChara::POS_CENTER)) return;
    base->addChild(chara, Z_CHARA, TAG_CHARA);
}

// --- one line

void ForkController::setChara()
{
    if (nowLine < 0 || nowLine >= lineNum) return;
    const ParamLoader::KEY_FORK_TALK_PARAM& line = talkParam[nowLine];
    if (StoryChara* chara = getChara()) chara->setChara(line.body, line.face, true);
}

void ForkController::checkShowStoryImage()
{
    if (nowLine < 0 || nowLine >= lineNum) return;
    const int n = talkParam[nowLine].imageNo;
    // Picture numbers start at 1; anything lower means the line has none, and a picture left from
    // the previous line is hidden.
    if (n >= 1)
        setStoryImage(n);
    else
        setStoryImageHide();
}

// The picture layer is made on first use and then reused, so a talk without pictures creates none.
void ForkController::setStoryImage(int n)
{
    StoryImage* image = getStoryImage();
    if (!image) {
        RefPtr<StoryImage> made = engine::makeRef<StoryImage>();
        if (!made || !made->init(StoryImage::TYPE_STORY)) return;
        addChild(made, Z_STORY_IMAGE, TAG_STORY_IMAGE);
        image = made.get();
    }
    image->show(n);
}

void ForkController::setStoryImageHide()
{
    if (StoryImage* image = getStoryImage()) image->hide();
}

void ForkController::setStoryTextMenu()
{
    StoryText* text = getStoryText();
    if (!text) return;
    const bool last = nowLine + 1 >= lineNum;
    text->setMenuVisibleClose(isReplay && last);
    // In play the right arrow stays on the last line: it asks the question.
    text->setMenuVisibleArrow(nowLine != 0, !isReplay || !last);
    text->setMenuVisibleSkip(false);
}

void ForkController::hideStoryTextMenu()
{
    StoryText* text = getStoryText();
    if (!text) return;
    text->setMenuVisibleClose(false);
    text->setMenuVisibleArrow(false, false);
    text->setMenuVisibleSkip(false);
}

void ForkController::setStoryText()
{
    if (nowLine < 0 || nowLine >= lineNum) return;
    // Names and lines are shown as they stand; neither is ever a format.
    if (StoryText* window = getStoryText()) {
        window->setTitle(ParamLoader::getCharaName(talkParam[nowLine].nameKey));
        window->setStory(talkText[nowLine]);
    }
}

void ForkController::showStoryText()
{
    if (StoryText* window = getStoryText()) window->setVisible(true);
    playVoice();
}

void ForkController::checkStoryTextNext()
{
    setStoryTextMenu();
    setStoryText();
    showStoryText();
}

// The caller checks the range and stops the running voice first. nowLine has to change before the
// rest, because each of the following steps reads it.
void ForkController::moveLine(int line)
{
    nowLine = line;
    setChara();
    checkShowStoryImage();
    checkStoryTextNext();
}

// --- timeline

void ForkController::fadeinChara()
{
    // Starts the talk: after the wait and the fade, the first line's picture, text and voice
    // appear together. The character is not set again, since init has done that.
    engine::Node* base = getCharaBase();
    if (!base) return;
    base->runAction(engine::Sequence::create(engine::DelayTime::create(SEC_CHARA_WAIT),
                                             engine::FadeIn::create(SEC_CHARA_FADE),
                                             engine::CallFunc::create([this] {
                                                 // The player may have been finished while this was
                                                 // waiting; no text or voice may start then.
                                                 if (isDecided) return;
                                                 checkShowStoryImage();
                                                 checkStoryTextNext();
                                             })));
}

// --- buttons

void ForkController::btnLeftTapped()
{
    // The voice stops even when the press is otherwise ignored, so it comes before the check.
    stopVoice();
    if (isAsking || isDecided) return;
    if (nowLine >= 1) moveLine(nowLine - 1);
}

void ForkController::btnRightTapped()
{
    stopVoice();
    if (isAsking || isDecided) return;
    // With 3 lines, nowLine 0 and 1 move on; at 2 the talk is over and the question is tried,
    // which a replay refuses.
    if (nowLine + 1 < lineNum) {
        moveLine(nowLine + 1);
        return;
    }
    checkShowQAPop();
}

bool ForkController::checkShowQAPop()
{
    // A replay has no question; its last line closes instead.
    if (isReplay || isAsking || isDecided || nowLine + 1 < lineNum) return false;
    // Nothing here sets this back, so the arrows stay without effect while the player goes between
    // question and confirmation. That is also why the voices can be dropped below: no line is
    // shown again.
    isAsking = true;
    if (StoryText* text = getStoryText()) {
        text->setMenuVisibleClose(false);
        text->setMenuVisibleArrow(false, false);
    }
    showQAPop();
    clearVoiceChache();
    return true;
}

void ForkController::btnSkipTapped()
{
    stopVoice();
}

void ForkController::btnCloseTapped()
{
    stopVoice();
    // Close belongs to a replay; in play the talk can only end through a confirmed answer.
    if (!isReplay || isDecided) return;
    finish(RESULT_REPLAY_CLOSE);
}

// --- the question

void ForkController::showQAPop()
{
    // Called for the first question and again after each "back", so it tests isDecided but not
    // isAsking, which is already true by then.
    if (isDecided) return;
    RefPtr<ForkQAPop> pop = engine::makeRef<ForkQAPop>();
    if (!pop) return;
    pop->answerCallback = [this](int k) { callbackQAPop(k); };
    // A question still closing keeps its tag until it is gone; the new one
    // is found by the newest child with the tag.
    addChild(pop, Z_POP, TAG_QA_POP);
    pop->startShowPopup();
}

void ForkController::callbackQAPop(int answer)
{
    showForkConfirmPopup(answer);
}

void ForkController::showForkConfirmPopup(int answer)
{
    if (isDecided) return;
    RefPtr<ForkConfirmPopup> pop = engine::makeRef<ForkConfirmPopup>();
    if (!pop || !pop->init(answer)) return;
    // Set before the popup starts to show, so that its decision has somewhere to go.
    pop->confirmCallback = [this](int v) { callbackConfirmPopup(v); };
    addChild(pop, Z_POP);
    pop->startShowPopup();
}

void ForkController::callbackConfirmPopup(int value)
{
    if (isDecided) return;
    // 0 means back, so the question is opened anew; other values are answers.
    if (value == 0) {
        showQAPop();
        return;
    }
    // Answers run from 1 to STAGE_EX and are reported as an offset from STAGE_NORMAL: answer 2
    // becomes STAGE_NORMAL + 2. A value outside the range is dropped and the player stays open.
    if (value < 1 || value > STAGE_EX) return;
    finish(STAGE_NORMAL + value);
}

void ForkController::finish(int value)
{
    // Set first, so anything the owner's callback triggers finds the player already closed.
    isDecided = true;
    // The owner's callback or the removal may release the player.
    RefPtr<ForkController> keep(this);
    // The window remains on screen until the removal below, so its buttons are switched off before
    // the owner is told.
    if (StoryText* window = getStoryText()) window->setMenuEnabled(false);
    clearVoiceChache();
    // The owner hears the result while the player is still in the tree; the removal follows even
    // when no callback is set.
    if (closeCallback) closeCallback(value);
    removeFromParentAndCleanup(true);
}

// --- voices

std::string ForkController::getVoiceFile(int k) const
{
    return TextFormat::fill("voice_fork_%02d.mp3", k);
}

void ForkController::playVoice()
{
    if (!VOICE_ENABLED_FORK) return;
    AudioEngineMN* audio = InitScene::sound();
    // -1 stands for no voice and is also stored when there is no sound engine, which lets
    // stopVoice return at once.
    voiceId = audio ? audio->playSe(getVoiceFile(nowLine + 1), audio->volumeVoice) : -1;
}

void ForkController::stopVoice()
{
    if (voiceId < 0) return;
    if (AudioEngineMN* audio = InitScene::sound()) audio->stopSe(voiceId);
    // Forgetting the id keeps a second stop from reaching a sound that is already over.
    voiceId = -1;
}

void ForkController::clearVoiceChache()
{
    if (!VOICE_ENABLED_FORK) return;
    AudioEngineMN* audio = InitScene::sound();
    if (!audio) return;
    // Covers the same numbers playVoice uses, 1 to lineNum, whether or not a line was ever heard.
    for (int k = 1; k <= lineNum; ++k)
        audio->uncache(getVoiceFile(k));
}

// --- children

StoryText* ForkController::getStoryText() const
{
    return dynamic_cast<StoryText*>(getChildByTag(TAG_STORY_TEXT));
}

engine::Node* ForkController::getCharaBase() const
{
    return getChildByTag(TAG_CHARA_BASE);
}

StoryChara* ForkController::getChara() const
{
    engine::Node* base = getCharaBase();
    // Null when either the base layer or the character could not be built; callers test for it.
    return base ? dynamic_cast<StoryChara*>(base->getChildByTag(TAG_CHARA)) : nullptr;
}

StoryImage* ForkController::getStoryImage() const
{
    return dynamic_cast<StoryImage*>(getChildByTag(TAG_STORY_IMAGE));
}

// Skips questions that are closing and keeps the last match, so after "back" the reopened question
// is returned even while the old one is still a child. Null when none is open.
ForkQAPop* ForkController::getQAPop() const
{
    ForkQAPop* found = nullptr;
    for (engine::Node* child : getChildren())
        if (auto* pop = dynamic_cast<ForkQAPop*>(child); pop && !pop->isClosing()) found = pop;
    return found;
}
