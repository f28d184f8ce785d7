/*
 * Builds a modal popup with two answer buttons and a figure with a speech balloon, and turns the
 * first accepted tap into one stored and reported answer. The picture has to be set first, because
 * the buttons, the figure and the balloon are all added to it, and those steps do nothing while
 * there is none. Both buttons lead to the same handler, which reports and then closes.
 */
#include "game/front/ReviewPopup.h"

#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/frame/ParamLoader.h"
#include "game/rewards/InfoChara.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using engine::Vec2;
using engine::Widget;

bool ReviewPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    initContents();
    return true;
}

void ReviewPopup::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void ReviewPopup::initMenu()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    const float x = picture->getContentSize().width / 2;
    auto add = [&](int text, float y, int tag, bool reviewed) {
        const Vec2 pos(x, y);
        auto button = MMUI::createButtonLarge(pos, ParamLoader::getParamText(text));
        if (!button) return;
        // The listener outlives this call, so it keeps its own copies of the picture pointer, the
        // position and the answer instead of references to locals.
        button->addTouchEventListener(
            [this, picture, pos, reviewed](engine::Ref*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::BEGAN) ParticleController::tapIcon(picture, pos);
                // The answer waits for the release, so a press that ends as cancelled shows the
                // tap effect but answers nothing.
                if (type == Widget::TouchEventType::ENDED) answer(reviewed);
            });
        picture->addChild(button, Z_BUTTON, tag);
    };
    add(TEXT_REVIEW, REVIEW_Y, TAG_REVIEW, true);
    add(TEXT_LATER, LATER_Y, TAG_LATER, false);
}

void ReviewPopup::initContents()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    InfoChara::addPopupFigure(picture, CHARA_FIGURE, Z_CONTENT, TAG_CHARA);
    auto balloon = MMUI::createSprite(IMG_BALLOON, Vec2(BALLOON_X, BALLOON_Y));
    if (!balloon) return;
    const engine::Size bs = balloon->getContentSize();
    if (auto text = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_ASK),
                                        Vec2(bs.width / 2 + BALLOON_TEXT_DX, bs.height / 2),
                                        FONT_SIZE_BALLOON, ParamLoader::getFontName(), COLOR_FUKIDASHI_TEXT,
                                        Vec2(0.5f, 0.5f), engine::Size(BALLOON_TEXT_W, BALLOON_TEXT_H),
                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP))
        balloon->addChild(text, Z_CONTENT, TAG_BALLOON_TEXT);
    picture->addChild(balloon, Z_CONTENT, TAG_BALLOON);
}

void ReviewPopup::answer(bool reviewed)
{
    if (!tapArmed_ || isClosing()) return;
    // Nothing arms it again, so one popup object gives at most one answer even if both buttons are
    // released together.
    tapArmed_ = false;
    if (AudioEngineMN* se = InitScene::sound()) se->seButton();
    if (reviewed) {
        // The flag is saved before the store page opens, so leaving the game there does not lose
        // it.
        if (GameDM* dm = InitScene::store()) {
            dm->setAppReview(true);
            dm->saveGameData();
        }
        sendStore();
    }
    // Both answers close with 0, so only this callback tells them apart.
    if (resultCallback) resultCallback(this, reviewed);
    startClosePopup(0);
}

void ReviewPopup::sendStore()
{
    NativeExt::NativeLink::launchUrl(URL_ANDROID_STORE);
}

void ReviewPopup::setDBNeverShow()
{
    if (GameDM* dm = InitScene::store()) {
        dm->setAppReview(true);
        dm->saveGameData();
    }
}

void ReviewPopup::addBonusStageItem()
{
    if (GameDM* dm = InitScene::store()) {
        // The count stops at the cap: one below MAX_ITEM_GEM becomes MAX_ITEM_GEM, and a full
        // count stays as it is.
        dm->setItemGem(std::min(dm->getItemGem() + 1, MAX_ITEM_GEM));
        dm->saveSubData();
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION);
}
