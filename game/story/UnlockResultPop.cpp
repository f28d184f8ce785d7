/*
 * Builds the popup in one pass from a key and index, then works in two later steps. Once the popup
 * has been shown, the ad, the delayed close button and the jingle start; a tap on close hides the
 * ad, reports the same key and index to the owner and closes the popup.
 */
#include "game/story/UnlockResultPop.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/story/MedalUnlockPop.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

bool UnlockResultPop::init()
{
    return MMBasePopup::init(MODAL_TYPE_MODAL);
}

void UnlockResultPop::init(int k, int i)
{
    key = k;
    index = i;
    // The popup picture must come first: the button and the text are attached to it, and both
    // steps give up without it.
    initPopup();
    initMenu();
    initContents();
}

void UnlockResultPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
    addPopupOverlay(IMG_OVERLAY, Z_OVERLAY);
}

void UnlockResultPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    Button* close = addCloseButton(
        [this] {
            AdController::hideNativeAd(NATIVE_AD_PLACE);
            closePopupAndCallback();
        },
        Z_CLOSE, TAG_CLOSE);
    // Stays hidden until endShowPopup brings it in by its tag after CLOSE_DELAY.
    if (close) close->setVisible(false);
}

void UnlockResultPop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const std::string text = TextFormat::fill(ParamLoader::getParamText(TEXT_RESULT),
                                              MedalUnlockPop::databookEntryName(key, index));
    if (auto label = MMUI::createLabelCV(text, Vec2(picture->getContentSize().width / 2, TEXT_Y), TEXT_SIZE,
                                         ParamLoader::getFontName(), COLOR_POPUP_TEXT))
        picture->addChild(label, Z_TEXT, TAG_TEXT);
}

void UnlockResultPop::endShowPopup()
{
    if (AdController::checkShowNative()) AdController::showNativeAd(NATIVE_AD_PLACE);
    showCloseButtonAction(CLOSE_DELAY, false, TAG_CLOSE);
    // The jingle is the entry of stage 1, whichever key and index were bought.
    const std::string name = ParamLoader::getStageParam(STAGE_PARAM_JINGLE, 1);
    InitScene* root = InitScene::sharedInstance();
    if (!name.empty() && root && root->audioEngine) root->audioEngine->seExpL(name + ".mp3");
}

void UnlockResultPop::setMenuEnabled(bool on)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    MMUI::buttonSetEnable(dynamic_cast<Widget*>(picture->getChildByTag(TAG_CLOSE)), on);
}

void UnlockResultPop::closePopupAndCallback()
{
    // A second tap during the closing ends here, so the owner is told once.
    if (isClosing()) return;
    // The callback may drop the owner's reference, so this one keeps the popup alive until
    // closePopup has run. With a count of 0 none is taken, since releasing it would bring the
    // count back to 0 and destroy the object.
    RefPtr<UnlockResultPop> keep(refCount() > 0 ? this : nullptr);
    if (closeCallback) {
        // Calling a copy lets the handler replace or clear closeCallback while it runs.
        UnlockResultCallback cb = closeCallback;
        cb(key, index);
    }
    // Closed whether or not anyone listens: a popup that stays would hold
    // the screen with nothing left to press.
    closePopup();
}
