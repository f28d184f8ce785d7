/*
 * Fills a modal popup with a localized overlay, three text blocks drawn through
 * ICloudPop::addText, and a close button that setMenuEnabled can switch on or off later.
 */
#include "game/front/ICloudErrorPop.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/front/ICloudPop.h"
#include "game/toolkit/MMUI.h"

using engine::Vec2;
using engine::Widget;

bool ICloudErrorPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    engine::Sprite* picture = setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    // Everything below hangs on the picture, so without one init still succeeds but adds no
    // children.
    if (!picture) return true;
    addPopupOverlay(getLocalizedPictureName(IMG_OVERLAY, getLocaLizedLanguageWithDB()), Z_OVERLAY);
    const float x = picture->getContentSize().width / 2;
    ICloudPop::addText(picture, TEXT_TITLE, Vec2(x, 610), engine::Size(620, 154), COLOR_POPUP_TEXT, Z_TEXT);
    ICloudPop::addText(picture, TEXT_BODY, Vec2(x, 287), engine::Size(620, 200), COLOR_LOGIN_BONUS_TEXT,
                       Z_TEXT);
    ICloudPop::addText(picture, TEXT_HINT, Vec2(x, 88), engine::Size(630, 130), COLOR_POPUP_TEXT, Z_TEXT,
                       engine::TextHAlignment::CENTER);
    addCloseButton(1, Z_CLOSE, TAG_CLOSE);
    return true;
}

void ICloudErrorPop::setMenuEnabled(bool on)
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    // The button is found by its tag; an absent child gives null, which the cast passes on, and
    // the call is then skipped.
    if (auto* button = dynamic_cast<engine::Widget*>(picture->getChildByTag(TAG_CLOSE)))
        MMUI::buttonSetEnable(button, on);
}
