/*
 * Puts up a modal popup by running three steps in a fixed order: initPopup makes the picture, then
 * initMenu and initContents hang the buttons and texts on it. Both of them fetch the picture again
 * with getPopup and return quietly when there is none, so init still succeeds with an empty popup.
 * A tap on a banner goes through transStore, which turns the banner's number into an address and
 * hands it to the platform.
 */
#include "game/front/UpdateInfoPopup.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/NativeExt.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

using engine::Vec2;
using engine::Widget;

const char* UpdateInfoPopup::bannerUrl(int n)
{
    switch (n) {
    case 2: return URL_ANDROID_BANNER02;
    case 3: return URL_ANDROID_BANNER03;
    default: return URL_ANDROID_BANNER01;
    }
}

bool UpdateInfoPopup::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    initContents();
    return true;
}

void UpdateInfoPopup::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void UpdateInfoPopup::initMenu()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(RESULT_CLOSE, Z_CHILD, TAG_CLOSE);
    const float x = picture->getContentSize().width / 2;
    for (int n = 1; n <= BANNER_COUNT; ++n) {
        // Banners go downwards from the first: numbers 1, 2 and 3 get heights 524, 334 and 144,
        // and tags 1, 2 and 3.
        auto banner = MMUI::createButtonUpdateInfo(Vec2(x, BANNER_Y_1 - BANNER_STEP * (n - 1)), n);
        if (!banner) continue;
        banner->addTouchEventListener([this, n](engine::Ref*, Widget::TouchEventType type) {
            // A press counts when the finger lifts, and one that arrives while the popup is
            // closing is dropped, so no store page opens then.
            if (type != Widget::TouchEventType::ENDED || isClosing()) return;
            if (AudioEngineMN* se = InitScene::sound()) se->seButton();
            transStore(n);
        });
        picture->addChild(banner, Z_CHILD, TAG_BANNER_1 + n - 1);
    }
}

void UpdateInfoPopup::initContents()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    const float x = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    if (auto heading = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_HEADING), Vec2(x, HEADING_Y),
                                           FONT_SIZE_HEADING, font, COLOR_POPUP_TEXT, Vec2(0.5f, 0.5f),
                                           engine::Size(TEXT_W, HEADING_H)))
        picture->addChild(heading, Z_CHILD, TAG_HEADING);
    if (auto body =
            MMUI::createLabelCV(ParamLoader::getParamText(TEXT_BODY), Vec2(x, BODY_Y), FONT_SIZE_BODY, font,
                                COLOR_POPUP_TEXT, Vec2(0.5f, 0.5f), engine::Size(TEXT_W, BODY_H)))
        picture->addChild(body, Z_CHILD, TAG_BODY);
}

void UpdateInfoPopup::transStore(int n)
{
    NativeExt::NativeLink::launchUrl(bannerUrl(n));
}
