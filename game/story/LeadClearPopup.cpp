/*
 * Builds the popup in one pass: the base class supplies the modal layer and the picture, and the
 * buttons, figure and balloon are children of that picture, so they follow its scaling. The static
 * counter needs no open popup and reads the game state through the shared InitScene.
 */
#include "game/story/LeadClearPopup.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/frame/ParamLoader.h"
#include "game/rewards/InfoChara.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

LeadClearPopup::LeadClearPopup() = default;
LeadClearPopup::~LeadClearPopup() = default;

bool LeadClearPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    setBackLayerColor(Color4B(0, 0, 0, 150));
    Sprite* picture = setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    if (!picture) return true;
    const float cx = picture->getContentSize().width / 2;
    if (auto close = MMUI::createButtonLarge(Vec2(cx, CLOSE_Y), ParamLoader::getParamText(TEXT_CLOSE))) {
        // The isClosing check drops a second tap while the popup is already on its way out.
        MMUI::addButtonTouchHandler(close.get(), [this](Ref*) {
            if (!isClosing()) startClosePopup(0);
        });
        picture->addChild(close, Z_MENU, TAG_CLOSE);
    }
    if (auto store = MMUI::createButtonLarge(Vec2(cx, STORE_Y), ParamLoader::getParamText(TEXT_STORE))) {
        MMUI::addButtonTouchHandler(store.get(),
                                    [](Ref*) { NativeExt::NativeLink::launchUrl(URL_ANDROID_STORE); });
        picture->addChild(store, Z_MENU, TAG_STORE);
    }
    InfoChara::addPopupFigure(picture, CHARA_FIGURE, Z_CHARA, TAG_CHARA);
    if (auto balloon = MMUI::createSprite(IMG_BALLOON, Vec2(BALLOON_X, BALLOON_Y), Vec2(0.5f, 0.5f))) {
        const Size bs = balloon->getContentSize();
        // Positions are relative to the balloon, and the text sits TEXT_DX right of its middle: in
        // a balloon 480 wide, x is 252.
        if (auto text = MMUI::createLabelCV(
                ParamLoader::getParamText(TEXT_BALLOON), Vec2(bs.width / 2 + TEXT_DX, bs.height / 2),
                TEXT_SIZE, ParamLoader::getFontName(), COLOR_FUKIDASHI_TEXT, Vec2(0.5f, 0.5f),
                Size(TEXT_W, TEXT_H), TextHAlignment::LEFT, TextVAlignment::TOP))
            balloon->addChild(text, Z_TEXT, TAG_TEXT);
        picture->addChild(balloon, Z_BALLOON, TAG_BALLOON);
    }
    return true;
}

int LeadClearPopup::checkClear()
{
    InitScene* root = InitScene::sharedInstance();
    const GameDM* dm = root ? root->gameDM.get() : nullptr;
    // Without a game state the answer is 0, the same as when no ending was reached.
    if (!dm) return 0;
    int reached = 0;
    // The bound is inclusive and ending 0 counts, so the result runs from 0 to MAX_ENDING + 1.
    for (int e = 0; e <= MAX_ENDING; ++e)
        if (dm->isCharaComplete(e)) ++reached;
    return reached;
}
