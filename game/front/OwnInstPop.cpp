#include "game/front/OwnInstPop.h"

#include "game/frame/AdController.h"
#include "game/frame/GameConst.h"
#include "game/toolkit/MMUI.h"

using engine::Widget;

bool OwnInstPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    return true;
}

void OwnInstPop::initPopup()
{
    setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void OwnInstPop::initMenu()
{
    createFakeButton();
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    engine::Button* close = addCloseButton(
        [this] {
            // The ad was requested by placement number and is no child of this popup, so it is
            // hidden by that same number before the close starts.
            AdController::hideNativeAd(NATIVE_AD_PLACEMENT);
            startClosePopup(0);
        },
        Z_CLOSE, TAG_CLOSE);
    // Hidden until showCloseButtonAction finds it by TAG_CLOSE, so the tag must match in both
    // places.
    if (close) close->setVisible(false);
}

void OwnInstPop::createFakeButton()
{
    engine::Sprite* picture = getPopup();
    if (!picture) return;
    const engine::Size ps = picture->getContentSize();
    auto fake = MMUI::createSprite(IMG_FAKE_CLOSE,
                                   engine::Vec2(ps.width - FAKE_CLOSE_INSET, ps.height - FAKE_CLOSE_INSET));
    if (!fake) return;
    // Additive drawing with a tint of 100 out of 255 adds only about 39 percent of the picture's
    // colour, which makes the sprite look faint.
    fake->setBlendAdditive(true);
    fake->setColor(FAKE_CLOSE_TINT);
    picture->addChild(fake, Z_FAKE_CLOSE, TAG_FAKE_CLOSE);
}

void OwnInstPop::endShowPopup()
{
    AdController::showNativeAd(NATIVE_AD_PLACEMENT);
    showCloseButtonAction(OWN_INST_CLOSE_DELAY, false, TAG_CLOSE);
}

void OwnInstPop::nativeAdCompleted(engine::EventCustom*)
{
    showCloseButtonAction(CLOSE_DELAY_AD_COMPLETED, false, TAG_CLOSE);
}
