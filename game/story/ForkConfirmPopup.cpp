/*
 * Builds the confirmation popup for one branching answer and turns its two buttons into a single
 * report through confirmCallback. The plain init makes it modal, then init with the answer puts up
 * the picture, its labels and its buttons in that order, since the last two are children of the
 * picture. Whoever opens it sets confirmCallback before a press can come.
 */
#include "game/story/ForkConfirmPopup.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

#include <vector>

using namespace engine;

ForkConfirmPopup::ForkConfirmPopup() = default;
ForkConfirmPopup::~ForkConfirmPopup() = default;

bool ForkConfirmPopup::init()
{
    return MMBasePopup::init(MODAL_TYPE_MODAL);
}

// Succeeds only if the picture exists. A missing label or button does not fail it.
bool ForkConfirmPopup::init(int k)
{
    answer = k;
    initPopup();
    initText();
    initMenu();
    return getPopup() != nullptr;
}

void ForkConfirmPopup::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void ForkConfirmPopup::initText()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::vector<std::string> texts = ParamLoader::getForkQAText();
    // Answers count from 1 and index the table directly, so entry 0 is not accepted: with four
    // entries, answers 1 to 3 find their text and anything else shows an empty line.
    const std::string chosen = answer >= 1 && answer < static_cast<int>(texts.size()) ? texts[answer] : "";
    const std::string font = ParamLoader::getFontName();
    if (auto label = MMUI::createLabelCV(chosen, Vec2(cx, ANSWER_Y), ANSWER_SIZE, font, COLOR_POPUP_TEXT))
        picture->addChild(label, Z_TEXT, TAG_ANSWER);
    if (auto label = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_QUESTION), Vec2(cx, QUESTION_Y),
                                         QUESTION_SIZE, font, COLOR_POPUP_TEXT))
        picture->addChild(label, Z_TEXT, TAG_QUESTION);
}

void ForkConfirmPopup::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    // The buttons sit evenly about the middle: on a picture 600 wide, back is at 300 - 165 = 135
    // and confirm at 465.
    const struct {
        int tag;
        float x;
        int text;
    } buttons[] = {{TAG_BACK, cx - BUTTON_DX, TEXT_BACK}, {TAG_CONFIRM, cx + BUTTON_DX, TEXT_CONFIRM}};
    for (const auto& b : buttons) {
        auto button = MMUI::createButtonSmall(Vec2(b.x, BUTTON_Y), ParamLoader::getParamText(b.text));
        if (!button) continue;
        // The tag is copied for the handler, since the buttons array is gone once this method
        // returns.
        const int tag = b.tag;
        MMUI::addButtonTouchHandler(button.get(), [this, tag](Ref*) { onPress(tag); });
        picture->addChild(button, Z_BUTTON, tag);
    }
}

Button* ForkConfirmPopup::getButton(int tag) const
{
    Sprite* picture = getPopup();
    return picture ? dynamic_cast<Button*>(picture->getChildByTag(tag)) : nullptr;
}

void ForkConfirmPopup::onPress(int tag)
{
    // Back and confirm both decide; a second press (or both buttons at
    // once) must not ask again or report the answer twice.
    if (isDecided || isClosing()) return;
    isDecided = true;
    // The callback may remove the owner and this popup with it, so a reference is held until the
    // method ends.
    RefPtr<ForkConfirmPopup> keep(this);
    if (tag == TAG_BACK) {
        // The callback runs before the close starts, so the question can be put up again while
        // this popup is still leaving.
        if (confirmCallback) confirmCallback(0);
        startClosePopup(0);
        return;
    }
    // No close is started here: the owner's removal takes this popup along.
    if (confirmCallback) confirmCallback(answer);
}
