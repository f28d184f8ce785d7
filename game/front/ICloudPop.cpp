/*
 * Runs cloud backup and restore from one popup and routes each outcome to a child popup. init
 * builds the picture first, because the texts and buttons are attached to it. Each action asks the
 * store for the cloud state, then transfers at once, asks for confirmation or shows the failure
 * notice. Results from the success notice and the question come back through callbackPop, which
 * decides whether the menu closes too.
 */
#include "game/front/ICloudPop.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/front/ICloudConfirmPop.h"
#include "game/front/ICloudErrorPop.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MessagePop.h"
#include "game/toolkit/ParticleController.h"

using engine::Vec2;
using engine::Widget;

void ICloudPop::addText(engine::Node* picture, int line, const Vec2& pos, const engine::Size& box,
                        const engine::Color3B& colour, int z, engine::TextHAlignment align, int tag)
{
    if (!picture) return;
    // The anchor of 0.5, 0.5 makes pos the middle of the text box, not a corner. With the menu's
    // first text, a box 154 high at y 610 spans 533 to 687.
    auto label = MMUI::createLabelCV(ParamLoader::getParamTextWithLoad(line), pos, FONT_SIZE_TEXT,
                                     ParamLoader::getFontName(), colour, Vec2(0.5f, 0.5f), box, align,
                                     engine::TextVAlignment::CENTER);
    if (label) picture->addChild(label, z, tag);
}

bool ICloudPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initContents();
    initMenu();
    return true;
}

void ICloudPop::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    engine::Sprite* picture = setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    if (!picture) return;
    addPopupOverlay(getLocalizedPictureName(IMG_OVERLAY, getLocaLizedLanguageWithDB()), Z_OVERLAY);
}

void ICloudPop::initContents()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    const float x = picture->getContentSize().width / 2;
    addText(picture, TEXT_ABOUT, Vec2(x, 610), engine::Size(620, 154), COLOR_POPUP_TEXT, Z_TEXT);
    addText(picture, TEXT_NOTE, Vec2(x, 430), engine::Size(620, 30), COLOR_LOGIN_BONUS_TEXT, Z_TEXT);
    addText(picture, TEXT_WARNING, Vec2(x, 287), engine::Size(620, 200), COLOR_LOGIN_BONUS_TEXT, Z_TEXT);
}

void ICloudPop::initMenu()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(1, Z_BUTTON, TAG_CLOSE);
    // Both buttons share this builder; the member pointer picks what a release runs. The lambda
    // keeps copies of picture, pos and action because the locals are gone by the time a touch
    // arrives.
    auto add = [&](int text, float bx, int tag, void (ICloudPop::*action)()) {
        const Vec2 pos(bx, BUTTON_Y);
        auto button = MMUI::createButtonSmall(pos, ParamLoader::getParamTextWithLoad(text));
        if (!button) return;
        button->addTouchEventListener(
            [this, picture, pos, action](engine::Ref*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::BEGAN) ParticleController::tapIcon(picture, pos);
                // A touch that ends during the close must not start another transfer or open a
                // child on a departing menu.
                if (type != Widget::TouchEventType::ENDED || isClosing()) return;
                if (AudioEngineMN* se = InitScene::sound()) se->seButton();
                (this->*action)();
            });
        picture->addChild(button, Z_BUTTON, tag);
    };
    add(TEXT_BACKUP, BACKUP_X, TAG_BACKUP, &ICloudPop::saveData);
    add(TEXT_RESTORE, RESTORE_X, TAG_RESTORE, &ICloudPop::restoreData);
}

void ICloudPop::saveData()
{
    GameDM* dm = InitScene::store();
    // A missing store counts as an unavailable cloud. That is also what lets the later branches
    // use dm without a null check.
    const int state = dm ? dm->checkICloudData() : CLOUD_UNAVAILABLE;
    if (state == CLOUD_UNAVAILABLE) {
        showICloudErrorPop();
    } else if (state == CLOUD_NO_BACKUP) {
        // With no backup to lose, the save runs without a question. When one exists, the last
        // branch asks first and the question popup does the saving itself.
        if (dm->saveICloud())
            showCompletePop(MODE_OVERWRITE);
        else
            showICloudErrorPop();
    } else {
        showICloudConfirmPop(MODE_OVERWRITE);
    }
}

void ICloudPop::restoreData()
{
    GameDM* dm = InitScene::store();
    const int state = dm ? dm->checkICloudData() : CLOUD_UNAVAILABLE;
    if (state == CLOUD_UNAVAILABLE) {
        showICloudErrorPop();
    } else if (state == CLOUD_HAS_BACKUP) {
        // The mirror of saveData: here an existing backup is loaded directly, while its absence
        // opens the question, whose OK makes a backup and restores nothing.
        if (dm->loadUCloud())
            showCompletePop(MODE_NONE_FOUND);
        else
            showICloudErrorPop();
    } else {
        showICloudConfirmPop(MODE_NONE_FOUND);
    }
}

void ICloudPop::showCompletePop(int mode)
{
    // The confirmation modes serve here only to pick the wording: MODE_OVERWRITE gives the backup
    // text, even after a first backup that overwrote nothing, and any other mode gives the restore
    // text.
    auto pop = MessagePop::create(
        ParamLoader::getParamTextWithLoad(mode == MODE_OVERWRITE ? TEXT_BACKUP_DONE : TEXT_RESTORE_DONE));
    if (!pop) return;
    pop->closeCallback = [this](int result) { callbackPop(result); };
    addChild(pop, Z_CHILD_POP, TAG_COMPLETE_POP);
    pop->startShowPopup();
}

void ICloudPop::showICloudErrorPop()
{
    // No close callback is set, so dismissing this notice does not reach callbackPop and the menu
    // stays.
    engine::RefPtr<ICloudErrorPop> pop = engine::makeRef<ICloudErrorPop>();
    if (!pop) return;
    addChild(pop, Z_CHILD_POP, TAG_ERROR_POP);
    pop->startShowPopup();
}

void ICloudPop::showICloudConfirmPop(int mode)
{
    engine::RefPtr<ICloudConfirmPop> pop = engine::makeRef<ICloudConfirmPop>();
    if (!pop) return;
    // The mode must be given before showing, since this call creates the question's picture, text
    // and buttons.
    pop->init(mode);
    pop->closeCallback = [this](int result) { callbackPop(result); };
    addChild(pop, Z_CHILD_POP, TAG_CONFIRM_POP);
    pop->startShowPopup();
}

void ICloudPop::callbackPop(int result)
{
    // The question's cancel arrives as 0 and is ignored here, which keeps the menu usable for
    // another try.
    if (result == 1) startClosePopup(1);
}

void ICloudPop::setMenuEnabled(bool on)
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    for (int tag : {TAG_CLOSE, TAG_RESTORE, TAG_BACKUP})
        if (auto* button = dynamic_cast<engine::Widget*>(picture->getChildByTag(tag)))
            MMUI::buttonSetEnable(button, on);
}
