/*
 * Presents one day's reward with a title, a message, a close button and a button that leads to the
 * gacha. The plain init() creates the picture and the buttons, and init(int) then fills in what
 * depends on the day. The reward cell is drawn by LoginBonusPop::addItemToFrame(), which reads the
 * same login table as the message, so the two agree. Nothing is granted here; the code only
 * displays.
 */
#include "game/rewards/LoginBonusResultPop.h"

#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/LoginBonusPop.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

void buttonSound()
{
    if (AudioEngineMN* s = InitScene::sharedInstance()->audioEngine.get()) s->seButton();
}

} // namespace

bool LoginBonusResultPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    setBackLayerColor(Color4B(0, 0, 0, 150));
    Sprite* picture = setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    // Without a picture the popup still counts as created, and init(int) then returns without
    // adding anything.
    if (!picture) return true;
    const float cx = picture->getContentSize().width / 2;
    addPopupOverlay(getLocalizedPictureName(IMG_POPUP_OVER, getLocaLizedLanguageWithDB()), Z_OVER);
    addCloseButton(1, Z_BUTTON, TAG_CLOSE);
    if (auto gacha = MMUI::createButtonGacha(Vec2(cx, GACHA_Y), ParamLoader::getParamText(TEXT_GACHA))) {
        gacha->addTouchEventListener([this, cx](Ref*, Widget::TouchEventType type) {
            // Once the gacha has been asked for, or the popup is closing, further touches do
            // nothing, not even the sparkle.
            if (isClosing() || gachaAsked_) return;
            if (type == Widget::TouchEventType::BEGAN) {
                ParticleController::tapIcon(getPopup(), Vec2(cx, GACHA_Y));
                return;
            }
            // The sparkle answers the first touch, but only a completed press goes on; a cancelled
            // one leaves the button ready for another try.
            if (type != Widget::TouchEventType::ENDED) return;
            // Set before the event goes out, so that a touch handled during the dispatch cannot
            // ask a second time.
            gachaAsked_ = true;
            buttonSound();
            // The main screen leaves for the gacha; this popup goes with it.
            Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                CUSTOM_EVENT_TRANS_GACHA_SCENE);
        });
        picture->addChild(gacha, Z_BUTTON, TAG_GACHA);
    }
    return true;
}

void LoginBonusResultPop::init(int day)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    if (auto frame = MMUI::createSprite(IMG_FRAME, Vec2(cx, FRAME_Y), Vec2(0.5f, 0.5f))) {
        LoginBonusPop::addItemToFrame(frame.get(), day);
        picture->addChild(frame, Z_FRAME, TAG_FRAME);
    }
    const auto rows = ParamLoader::getLoginBonusParam();
    // Day 1 reads row 0. A day outside the table is still shown, with an empty frame and a message
    // that names gems with a count of 0.
    const bool known = day >= 1 && static_cast<size_t>(day) <= rows.size();
    const bool medal = known && rows[static_cast<size_t>(day - 1)].itemType == 1;
    const int count = known ? rows[static_cast<size_t>(day - 1)].count : 0;
    const std::string font = ParamLoader::getFontName();
    const std::string title = TextFormat::fill(ParamLoader::getParamText(TEXT_TITLE), std::to_string(day));
    if (auto label =
            MMUI::createLabelCV(title, Vec2(cx, TITLE_Y), FONT_SIZE_TEXT, font, COLOR_LOGIN_BONUS_TEXT))
        picture->addChild(label, Z_TEXT);
    // The item's name is passed first and the count second, so the text table's line has to take
    // them in that order.
    const std::string message =
        TextFormat::fill(ParamLoader::getParamText(TEXT_MESSAGE),
                         ParamLoader::getParamText(medal ? TEXT_MEDAL : TEXT_GEM), std::to_string(count));
    if (auto label =
            MMUI::createLabelCV(message, Vec2(cx, MESSAGE_Y), FONT_SIZE_TEXT, font, COLOR_LOGIN_BONUS_TEXT))
        picture->addChild(label, Z_TEXT);
}
