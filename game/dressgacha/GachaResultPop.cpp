/*
 * Builds the result popup in two stages: init() sets up the picture, the buttons, the balloon and
 * the timed sparkles, and init(itemType, amount) adds the prize and its text. The pieces hang on
 * the popup picture or on the "again" button, and a builder that finds its parent missing adds
 * nothing. The stored video count decides whether "again" is on and what its balloon says. A tap
 * on it leads to checkShowMovie, which has the video shown and closes the popup, or leaves it open
 * when there is none.
 */
#include "game/dressgacha/GachaResultPop.h"

#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

namespace {

// Gives 0 when the root scene or its store is missing, which leaves the "again" button off.
int movieCount()
{
    InitScene* root = InitScene::sharedInstance();
    return root && root->gameDM ? root->gameDM->getGachaMovieCount() : 0;
}

} // namespace

GachaResultPop::GachaResultPop() = default;
GachaResultPop::~GachaResultPop() = default;

bool GachaResultPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    // The order is fixed: initPopup sets the picture, initMenu puts the "again" button on it, and
    // initFukidashi hangs the balloon on that button.
    initPopup();
    initMenu();
    initFukidashi();
    showEffect();
    return true;
}

// To be called once, after init(): without the picture nothing is added, and a second call would
// lay another frame, item and label over the first.
void GachaResultPop::init(int itemType, int amount)
{
    initContents(itemType, amount);
}

void GachaResultPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

Button* GachaResultPop::getAgainButton() const
{
    Sprite* picture = getPopup();
    return picture ? dynamic_cast<Button*>(picture->getChildByTag(TAG_AGAIN)) : nullptr;
}

void GachaResultPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(RESULT_CLOSE, Z_MENU, TAG_CLOSE);
    const Vec2 pos(picture->getContentSize().width / 2, AGAIN_Y);
    auto again = MMUI::createButtonGacha(pos, ParamLoader::getParamText(TEXT_AGAIN));
    if (!again) return;
    again->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        auto* w = static_cast<Widget*>(sender);
        if (type == Widget::TouchEventType::BEGAN) {
            if (Sprite* p = getPopup()) ParticleController::tapIcon(p, w->getPosition());
            return;
        }
        // Touches are ignored while the popup closes or the button is off, so a second tap cannot
        // ask for another video.
        if (type != Widget::TouchEventType::ENDED || isClosing() || !w->isEnabled()) return;
        // One video per popup: off at the first tap.
        MMUI::buttonSetEnable(w, false);
        if (AudioEngineMN* s = InitScene::sound()) s->seButton();
        // The count is read again at the tap, not kept from when the popup was built. If it has
        // dropped to 0, no video is asked for and the button stays off.
        if (movieCount() > 0) checkShowMovie();
    });
    if (movieCount() <= 0) MMUI::buttonSetEnable(again, false);
    picture->addChild(again, Z_MENU, TAG_AGAIN);
}

void GachaResultPop::initFukidashi()
{
    Button* again = getAgainButton();
    if (!again) return;
    auto balloon = MMUI::createSprite(IMG_FUKIDASHI, Vec2(FUKIDASHI_X, FUKIDASHI_Y), Vec2(0.5f, 0.5f));
    if (!balloon) return;
    again->addChild(balloon, Z_FUKIDASHI, TAG_FUKIDASHI);
    // The number is fixed when the balloon is built; nothing here refreshes it while the popup is
    // open.
    const std::string text =
        TextFormat::fill(ParamLoader::getParamText(TEXT_FUKIDASHI), TextFormat::fill("%d", movieCount()));
    if (auto label = MMUI::createLabelCV(text, Vec2(FUKIDASHI_TEXT_X, FUKIDASHI_TEXT_Y), FONT_SIZE_FUKIDASHI,
                                         ParamLoader::getFontName(), COLOR_BUTTON_BALLOON_TEXT,
                                         Vec2(0.5f, 0.5f), Size(FUKIDASHI_TEXT_W, FUKIDASHI_TEXT_H)))
        balloon->addChild(label, Z_FUKIDASHI_TEXT, TAG_FUKIDASHI_TEXT);
}

void GachaResultPop::showEffect()
{
    // Each burst has its own key, "showEffect0" to "showEffect2", so the three stay separate
    // schedules. The picture is looked up when a burst fires, not when it is planned.
    for (size_t k = 0; k < std::size(EFFECT_TIMES); ++k)
        scheduleOnce(
            [this](float) {
                if (Sprite* p = getPopup())
                    ParticleController::gachaResult(p, Vec2(p->getContentSize().width / 2, PRIZE_Y),
                                                    Z_EFFECT);
            },
            EFFECT_TIMES[k], "showEffect" + std::to_string(k));
}

void GachaResultPop::initContents(int itemType, int amount)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    if (auto frame = MMUI::createSprite(IMG_FRAME, Vec2(cx, PRIZE_Y), Vec2(0.5f, 0.5f))) {
        frame->setScale(FRAME_SCALE);
        picture->addChild(frame, Z_FRAME, TAG_FRAME);
    }
    // Only item type 1 is a medal; any other value gets the gem picture and the gem name. Type 1
    // with amount 3 fills the result line with the medal name first and "3" second.
    const bool medal = itemType == ITEM_TYPE_MEDAL;
    if (auto item =
            MMUI::createSprite(medal ? IMG_ITEM_MEDAL : IMG_ITEM_GEM, Vec2(cx, PRIZE_Y), Vec2(0.5f, 0.5f)))
        picture->addChild(item, Z_ITEM);
    const std::string text = TextFormat::fill(ParamLoader::getParamText(TEXT_RESULT),
                                              ParamLoader::getParamText(medal ? TEXT_MEDAL : TEXT_GEM),
                                              TextFormat::fill("%d", amount));
    if (auto label = MMUI::createLabelCV(text, Vec2(cx, TEXT_Y), FONT_SIZE_TEXT, ParamLoader::getFontName(),
                                         COLOR_POPUP_TEXT, Vec2(0.5f, 0.5f)))
        picture->addChild(label, Z_TEXT);
}

void GachaResultPop::checkShowMovie()
{
    // Asked before anything else, so that without a video the popup stays open with its prize.
    if (!AdController::checkShowMovie()) {
        MessageBox::show(ParamLoader::getParamText(TEXT_NO_MOVIE), "");
        // Nothing was started: the player may try again.
        MMUI::buttonSetEnable(getAgainButton(), true);
        return;
    }
    // The popup pauses the music only when it shows the video itself; GachaPlayButton::showMovie,
    // where the callback is meant to lead, does its own pausing.
    if (showMovieCallback) {
        showMovieCallback();
    } else {
        if (AudioEngineMN* s = InitScene::sound()) s->pauseBgm();
        AdController::showMovie(CUSTOM_EVENT_MOVIE_COMPLETE_GACHA);
    }
    // Reached only after a video was asked for, so the close result 0 tells this end apart from
    // the close button's 1.
    startClosePopup(RESULT_MOVIE);
}
