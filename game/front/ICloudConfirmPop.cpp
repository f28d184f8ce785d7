/*
 * Builds a two-button question and carries out the backup when it is accepted. The plain init only
 * sets up the modal base; init(int) draws the picture, text and buttons, so it has to run before
 * the popup is shown. OK leads through saveData to one of two child notices, and only the success
 * notice is wired back to callbackPop.
 */
#include "game/front/ICloudConfirmPop.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/front/ICloudErrorPop.h"
#include "game/front/ICloudPop.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MessagePop.h"
#include "game/toolkit/ParticleController.h"

using engine::Vec2;
using engine::Widget;

bool ICloudConfirmPop::init()
{
    return MMBasePopup::init(MODAL_TYPE_MODAL);
}

void ICloudConfirmPop::init(int m)
{
    mode = m;
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    engine::Sprite* picture = setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    if (!picture) return;
    const float x = picture->getContentSize().width / 2;
    // Mode 1 selects the overwrite text; any other value falls to the none-found text.
    ICloudPop::addText(picture, mode == 1 ? TEXT_OVERWRITE : TEXT_NONE_FOUND, Vec2(x, QUESTION_Y),
                       engine::Size(620, 200), COLOR_POPUP_TEXT, Z_QUESTION, engine::TextHAlignment::LEFT,
                       TAG_QUESTION);
    auto add = [&](int text, float bx, int tag, bool ok) {
        const Vec2 pos(bx, BUTTON_Y);
        auto button = MMUI::createButtonSmall(pos, ParamLoader::getParamTextWithLoad(text));
        if (!button) return;
        button->addTouchEventListener([this, picture, pos, ok](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) ParticleController::tapIcon(picture, pos);
            // A release that arrives once closing has begun is dropped, so neither a backup nor a
            // second close can start then.
            if (type != Widget::TouchEventType::ENDED || isClosing()) return;
            if (AudioEngineMN* se = InitScene::sound()) se->seButton();
            if (ok)
                saveData();
            else
                startClosePopup(0);
        });
        picture->addChild(button, Z_BUTTON, tag);
    };
    add(TEXT_OK, x - BUTTON_DX, TAG_OK, true);
    add(TEXT_CANCEL, x + BUTTON_DX, TAG_CANCEL, false);
}

void ICloudConfirmPop::saveData()
{
    GameDM* dm = InitScene::store();
    // Without a store the test stops before the save call and takes the same path as a failed
    // save.
    if (dm && dm->saveICloud())
        showCompletePop();
    else
        showICloudErrorPop();
}

void ICloudConfirmPop::showCompletePop()
{
    auto pop = MessagePop::create(ParamLoader::getParamTextWithLoad(TEXT_BACKUP_DONE));
    if (!pop) return;
    pop->closeCallback = [this](int result) { callbackPop(result); };
    addChild(pop, Z_CHILD_POP, TAG_COMPLETE_POP);
    pop->startShowPopup();
}

void ICloudConfirmPop::showICloudErrorPop()
{
    engine::RefPtr<ICloudErrorPop> pop = engine::makeRef<ICloudErrorPop>();
    if (!pop) return;
    addChild(pop, Z_CHILD_POP, TAG_ERROR_POP);
    pop->startShowPopup();
}

void ICloudConfirmPop::callbackPop(int result)
{
    // Passing 1 on makes the cloud menu's own callbackPop close as well; any other result leaves
    // the question open.
    if (result == 1) startClosePopup(1);
}
