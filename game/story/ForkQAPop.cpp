/*
 * Builds the modal question popup of the branching talk and hands the chosen answer number to its
 * owner. init() loads the text list that both builders read: entry 0 is the question and entry k
 * the title of answer k. The buttons are built before showStamp() runs, because it finds them by
 * tag and reveals the stamps they already hold. A tap passes k to answerCallback and then starts
 * the close.
 */
#include "game/story/ForkQAPop.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

ForkQAPop::ForkQAPop() = default;
ForkQAPop::~ForkQAPop() = default;

bool ForkQAPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    setBackLayerColor(Color4B(0, 0, 0, 150));
    if (!setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0)) return false;
    texts_ = ParamLoader::getForkQAText();
    initQuestionText();
    initAnswerMenu();
    showStamp();
    return true;
}

// Answers are numbered from 1 and run downwards: three stand at 445, 275 and 105, two at 415 and
// 190.
float ForkQAPop::answerY(int k)
{
    if (STAGE_EX == 2) return ANSWER_Y0_TWO - (k - 1) * ANSWER_STEP_TWO;
    return ANSWER_Y0 - (k - 1) * ANSWER_STEP;
}

void ForkQAPop::initQuestionText()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const std::string question = texts_.empty() ? std::string() : texts_[0];
    auto label = MMUI::createLabelCV(question, Vec2(picture->getContentSize().width / 2, QUESTION_Y),
                                     FONT_SIZE_QA_QUESTION, ParamLoader::getFontName(), COLOR_POPUP_TEXT,
                                     Vec2(0.5f, 0.5f), Size(QUESTION_W, QUESTION_H), TextHAlignment::CENTER,
                                     TextVAlignment::CENTER);
    if (label) picture->addChild(label, Z_QUESTION, TAG_QUESTION);
}

void ForkQAPop::initAnswerMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    // The popup lays out two or three answers.
    const int count = std::min(STAGE_EX, 3);
    for (int k = 1; k <= count; ++k) {
        // A text list that is too short leaves the button untitled, but it can still be tapped.
        const std::string title = k < static_cast<int>(texts_.size()) ? texts_[k] : std::string();
        auto button = MMUI::createButtonAnswer(Vec2(cx, answerY(k)), title);
        if (!button) continue;
        const Size bs = button->getContentSize();
        if (auto stamp = MMUI::createSprite(IMG_STAMP, Vec2(bs.width - STAMP_INSET, bs.height / 2),
                                            Vec2(0.5f, 0.5f))) {
            // Hidden at first; showStamp() decides from the saved endings.
            stamp->setVisible(false);
            button->addChild(stamp, Z_STAMP, TAG_STAMP);
        }
        MMUI::addButtonTouchHandler(button.get(), [this, k](Ref*) { onAnswer(k); });
        picture->addChild(button, Z_ANSWER, TAG_ANSWER_BASE + k);
    }
}

// Ending e belongs to answer e + 1, so ending 0 stamps answer 1. Endings without a button are
// skipped, and without saved data the stamps stay hidden.
void ForkQAPop::showStamp()
{
    InitScene* root = InitScene::sharedInstance();
    const GameDM* dm = root ? root->gameDM.get() : nullptr;
    for (int e = 0; e < MAX_ENDING; ++e) {
        Button* button = getAnswerButton(e + 1);
        Node* stamp = button ? button->getChildByTag(TAG_STAMP) : nullptr;
        if (stamp) stamp->setVisible(dm && dm->isCharaComplete(e));
    }
}

Button* ForkQAPop::getAnswerButton(int k) const
{
    Sprite* picture = getPopup();
    return picture ? dynamic_cast<Button*>(picture->getChildByTag(TAG_ANSWER_BASE + k)) : nullptr;
}

void ForkQAPop::onAnswer(int k)
{
    // A second answer before the close would open a second confirmation.
    if (isClosing()) return;
    // The callback may drop the owner's reference, and startClosePopup() still needs this object
    // afterwards.
    RefPtr<ForkQAPop> keep(this);
    if (answerCallback) answerCallback(k);
    startClosePopup(0);
}
