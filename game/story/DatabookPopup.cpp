/*
 * Shows the book as one popup picture that carries the title, the medal frame, the close button
 * and the list of scenes. No pointer to these parts is kept: later updates find them again by tag,
 * so a tag must stay unique among the children of its parent. The medal count is filled in while
 * building and again after a purchase, when unlockStory() also hands the purchase on to the list.
 */
#include "game/story/DatabookPopup.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/story/DatabookScrollview.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using namespace engine;

bool DatabookPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    // The picture has to come first, because the steps after it add their nodes to it and skip
    // themselves when it is missing.
    initPopup();
    initTitle();
    initMedalCount();
    initMenu();
    initScroll();
    return true;
}

void DatabookPopup::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void DatabookPopup::initTitle()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    if (auto label = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_TITLE),
                                         Vec2(picture->getContentSize().width / 2, TITLE_Y), TITLE_SIZE,
                                         ParamLoader::getFontName(), COLOR_POPUP_TEXT))
        picture->addChild(label, Z_TITLE, TAG_TITLE);
}

void DatabookPopup::initMedalCount()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    auto frame = MMUI::createSprite(IMG_MEDAL_FRAME, Vec2(MEDAL_X, MEDAL_Y));
    if (!frame) return;
    picture->addChild(frame, Z_MEDAL, TAG_MEDAL_FRAME);
    // The label is anchored at its right edge, so its box runs from x 49 to 184 (184 - 135) and a
    // longer number grows to the left. It starts empty; updateMedalCount() writes the number, so
    // the format is kept in one place.
    if (auto label = MMUI::createLabelCV(
            "", Vec2(MEDAL_LABEL_X, frame->getContentSize().height / 2), MEDAL_LABEL_SIZE,
            ParamLoader::getFontName(), COLOR_UNLOCK_MEDAL_TEXT, Vec2(1.0f, 0.5f),
            Size(MEDAL_LABEL_W, MEDAL_LABEL_H), TextHAlignment::RIGHT, TextVAlignment::CENTER))
        frame->addChild(label, Z_MEDAL, TAG_MEDAL_LABEL);
    updateMedalCount();
}

void DatabookPopup::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(
        [this] {
            // The menu badges follow what was seen in the book before it goes.
            Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW);
            startClosePopup(CLOSE_RESULT);
        },
        Z_CLOSE, TAG_CLOSE_BUTTON);
}

void DatabookPopup::initScroll()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    RefPtr<DatabookScrollview> list = engine::makeRef<DatabookScrollview>();
    if (!list) return;
    picture->addChild(list, Z_LIST, TAG_LIST);
}

void DatabookPopup::updateMedalCount()
{
    Sprite* picture = getPopup();
    Node* frame = picture ? picture->getChildByTag(TAG_MEDAL_FRAME) : nullptr;
    auto* label = frame ? dynamic_cast<Label*>(frame->getChildByTag(TAG_MEDAL_LABEL)) : nullptr;
    InitScene* root = InitScene::sharedInstance();
    // Reached with a missing label when the picture, the frame or the label could not be made; the
    // count is then just not shown.
    if (!label || !root || !root->gameDM) return;
    label->setString(MMUtil::convertCommaSeparatedNumber(root->gameDM->getItemMedal(), 3));
}

void DatabookPopup::unlockStory(int key, int index)
{
    // The medals are refreshed even when there is no list to animate.
    updateMedalCount();
    if (DatabookScrollview* list = getScrollview()) list->unlockStory(key, index);
}

DatabookScrollview* DatabookPopup::getScrollview() const
{
    Sprite* picture = getPopup();
    return picture ? dynamic_cast<DatabookScrollview*>(picture->getChildByTag(TAG_LIST)) : nullptr;
}
