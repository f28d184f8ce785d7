/*
 * Builds a popup that pays a pending clear reward while it is being set up. The picture is made
 * first and the icon, buttons and texts are hung on it; each of those steps fetches the picture
 * again and does nothing without it. The payment comes last and needs no picture, so the medals
 * are granted even if the picture could not be made. If the base setup fails, init() stops before
 * paying.
 */
#include "game/story/ClearGetPop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/frame/ParamLoader.h"
#include "game/story/EndingController.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using namespace engine;

bool ClearGetPop::grantClearReward(GameDM& dm)
{
    if (dm.getClearPending() <= 0) return false;
    dm.addItemMedal(CLEAR_MEDAL_NUM);
    // Medals and mark are both changed before the one save, so no save made here holds the medals
    // with the reward still owed.
    dm.setClearPending(EndingController::PENDING_OPENING);
    dm.saveSubData();
    return true;
}

std::string ClearGetPop::amountText()
{
    return "x " + MMUtil::convertCommaSeparatedNumber(CLEAR_MEDAL_NUM, 3);
}

ClearGetPop::ClearGetPop() = default;
ClearGetPop::~ClearGetPop() = default;

bool ClearGetPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initIcon();
    initMenu();
    initText();
    addMedal();
    return true;
}

void ClearGetPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    Sprite* picture = setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    if (!picture) return;
    addPopupOverlay(getLocalizedPictureName(IMG_OVERLAY, getLocaLizedLanguageWithDB()), Z_OVERLAY);
}

void ClearGetPop::initIcon()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const Vec2 pos(picture->getContentSize().width / 2, ICON_Y);
    auto icon = MMUI::createSprite(IMG_ICON, pos, Vec2(0.5f, 0.5f));
    if (!icon) return;
    // The jump ends at the position it starts from, so the endless repeat hops in place and does
    // not drift.
    icon->runAction(RepeatForever::create(JumpTo::create(ICON_JUMP_TIME, pos, ICON_JUMP_HEIGHT, 1)));
    picture->addChild(icon, Z_ICON, TAG_ICON);
}

void ClearGetPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    if (auto close = MMUI::createButtonPopClose(picture)) {
        MMUI::addButtonTouchHandler(close.get(), [this](Ref*) {
            // A press while the popup is already closing must not start a second close.
            if (!isClosing()) startClosePopup(1);
        });
        picture->addChild(close, Z_MENU, TAG_CLOSE);
    }
    const Vec2 place(picture->getContentSize().width / 2, STORE_Y);
    if (auto store = MMUI::createButtonLarge(place, ParamLoader::getParamText(TEXT_STORE))) {
        // The handler captures nothing and closes nothing: the popup stays open behind the store
        // page.
        MMUI::addButtonTouchHandler(store.get(),
                                    [](Ref*) { NativeExt::NativeLink::launchUrl(URL_ANDROID_STORE); });
        picture->addChild(store, Z_MENU, TAG_STORE);
    }
}

void ClearGetPop::initText()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    if (auto heading =
            MMUI::createLabelCV(ParamLoader::getParamText(TEXT_HEADING), Vec2(cx, HEADING_Y), FONT_SIZE_TEXT,
                                font, Color3B::white(), Vec2(0.5f, 0.5f), Size(HEADING_W, HEADING_H),
                                TextHAlignment::CENTER, TextVAlignment::CENTER))
        picture->addChild(heading, Z_TEXT, TAG_HEADING);
    if (auto amount =
            MMUI::createLabelCV(amountText(), Vec2(cx, AMOUNT_Y), FONT_SIZE_TEXT, font, Color3B::white()))
        picture->addChild(amount, Z_TEXT);
}

void ClearGetPop::addMedal()
{
    InitScene* root = InitScene::sharedInstance();
    if (root && root->gameDM) grantClearReward(*root->gameDM);
}

// The store button is left as it is; only the close button is switched.
void ClearGetPop::setMenuEnabled(bool on)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    MMUI::buttonSetEnable(dynamic_cast<Widget*>(picture->getChildByTag(TAG_CLOSE)), on);
}
