/*
 * Shows a received item, experience or gems, in a modal popup with a hopping icon, a text and a
 * close button. init() prepares the base; init(itemType, sceneType) then stores the two choices
 * and builds the picture before the parts placed on it. The item type picks the icon and the body
 * text, and the scene type decides on the title. endShowPopup brings in the ad, the close button
 * and the jingle.
 */
#include "game/rewards/GetPop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

bool GetPop::init()
{
    return MMBasePopup::init(MODAL_TYPE_MODAL);
}

void GetPop::init(ItemType itemType, SceneType sceneType)
{
    // Stored first because initIcon and initContents read them while building.
    itemType_ = itemType;
    sceneType_ = sceneType;
    initPopup();
    initIcon();
    initMenu();
    initContents();
}

void GetPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    // The wording drawn on the picture is an image of its own, chosen by language and laid on top.
    addPopupOverlay(getLocalizedPictureName(IMG_OVERLAY, getLocaLizedLanguageWithDB()), Z_OVERLAY);
}

void GetPop::initIcon()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const Vec2 pos(picture->getContentSize().width / 2, ICON_Y);
    auto icon =
        MMUI::createSprite(itemType_ == ITEM_TYPE_EXP ? IMG_ICON_EXP : IMG_ICON_GEM, pos, Vec2(0.5f, 0.5f));
    if (!icon) return;
    // A hop on the spot, once a second, for as long as the popup is up.
    icon->runAction(RepeatForever::create(JumpTo::create(ICON_JUMP_TIME, pos, ICON_JUMP_HEIGHT, 1)));
    picture->addChild(icon, Z_ICON, TAG_ICON);
}

void GetPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    Button* close = addCloseButton(
        [this] {
            AdController::hideNativeAd(NATIVE_AD_PLACE);
            startClosePopup(1);
        },
        Z_CLOSE, TAG_CLOSE);
    // Hidden at first; endShowPopup reveals it after CLOSE_DELAY.
    if (close) close->setVisible(false);
}

void GetPop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    // Scenes other than the movie one get an empty title.
    const std::string title =
        sceneType_ == SCENE_TYPE_MOVIE ? ParamLoader::getParamText(TEXT_TITLE_MOVIE) : std::string();
    if (auto label =
            MMUI::createLabelCV(title, Vec2(cx, TITLE_Y), FONT_SIZE_TEXT, font, COLOR_POPUP_TEXT,
                                Vec2(0.5f, 0.5f), Size(), TextHAlignment::CENTER, TextVAlignment::CENTER))
        picture->addChild(label, Z_TEXT, TAG_TITLE);
    const std::string body =
        ParamLoader::getParamText(itemType_ == ITEM_TYPE_EXP ? TEXT_BODY_EXP : TEXT_BODY_GEM);
    if (auto label = MMUI::createLabelCV(body, Vec2(cx, BODY_Y), FONT_SIZE_TEXT, font, COLOR_POPUP_TEXT,
                                         Vec2(0.5f, 0.5f), Size(BODY_W, BODY_H), TextHAlignment::CENTER,
                                         TextVAlignment::CENTER))
        picture->addChild(label, Z_TEXT, TAG_BODY);
}

void GetPop::endShowPopup()
{
    if (AdController::checkShowNative()) AdController::showNativeAd(NATIVE_AD_PLACE);
    showCloseButtonAction(CLOSE_DELAY, false, TAG_CLOSE);
    playSE();
}

void GetPop::playSE()
{
    // One jingle for every reward, whatever stage the heroine is in.
    const std::string name = ParamLoader::getStageParam(STAGE_PARAM_JINGLE, 1);
    // Stays silent when the table has no name or there is no audio engine.
    InitScene* root = InitScene::sharedInstance();
    if (!name.empty() && root->audioEngine) root->audioEngine->seExpL(name + ".mp3");
}

void GetPop::setMenuEnabled(bool on)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    MMUI::buttonSetEnable(dynamic_cast<Widget*>(picture->getChildByTag(TAG_CLOSE)), on);
}
