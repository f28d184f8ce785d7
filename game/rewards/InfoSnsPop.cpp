/*
 * Builds a modal popup with a visitor's picture, a balloon, a countdown, a share button and a
 * close button. The plain init() has to run first, then init(int), which sets the popup picture
 * before the parts that are placed on it. Countdown values arrive as custom events from the moment
 * init() has run until the listener is cleared. Either button starts the close and then reports
 * through resultCallback whether the player chose to share.
 */
#include "game/rewards/InfoSnsPop.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/SNSCustom.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/rewards/OfferPopParts.h"
#include "game/toolkit/MMUI.h"

#include <algorithm>

using namespace engine;

InfoSnsPop::InfoSnsPop() = default;

InfoSnsPop::~InfoSnsPop()
{
    removeCustomEvent();
}

bool InfoSnsPop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initCustomEvent();
    return true;
}

void InfoSnsPop::init(int n)
{
    // A number of 0 or less becomes 1, and one above MAX_INFO_CHARA_NUM becomes that maximum.
    figure = std::clamp(n, 1, MAX_INFO_CHARA_NUM);
    initPopup();
    initMenu();
    initContents();
    initCounter();
}

void InfoSnsPop::initCustomEvent()
{
    // Clearing first keeps a repeated call from leaving two listeners. The lambda holds a bare
    // this, so the destructor clears them as well.
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_COUNT_POP_INFO, [this](EventCustom* e) { showCountEvent(e); });
}

void InfoSnsPop::removeCustomEvent()
{
    listeners_.clear();
}

Node* InfoSnsPop::pictureChild(int tag) const
{
    Sprite* picture = getPopup();
    // A count event can arrive after init() but before init(int) has set the picture, hence the
    // null check.
    return picture ? picture->getChildByTag(tag) : nullptr;
}

void InfoSnsPop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(InfoMoviePop::IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void InfoSnsPop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(
        [this] {
            startClosePopup(0);
            report(false);
        },
        Z_CLOSE, TAG_CLOSE);
    const Vec2 pos(picture->getContentSize().width / 2, InfoMoviePop::MOVIE_Y);
    OfferPopParts::addOfferButton(this, MMUI::createButtonShareL(pos), pos, Z_SHARE, TAG_SHARE, [this] {
        if (AudioEngineMN* s = InitScene::sound()) s->seButton();
        InitScene* root = InitScene::sharedInstance();
        // Without a scene or a game store, the post goes out with stage 1.
        const int stage = root && root->gameDM ? root->gameDM->getCharaStageNow() : 1;
        SNSCustom::sharedModule()->postTwitter(POST_KIND, CUSTOM_EVENT_TWITTER_COMPLETE_INFOCHARA, stage);
        startClosePopup(0);
        // True means that the share was pressed; it does not wait for the outcome of the post.
        report(true);
    });
}

void InfoSnsPop::initContents()
{
    Sprite* picture = getPopup();
    InfoChara::addPopupFigure(picture, figure, Z_CONTENTS, TAG_CHARA);
    OfferPopParts::addBalloon(picture, TEXT_BALLOON, Z_CONTENTS, TAG_BALLOON, TAG_BALLOON_TEXT,
                              TAG_BALLOON_GEM);
}

void InfoSnsPop::initCounter()
{
    OfferPopParts::addCountPlate(getPopup(), Z_CONTENTS, TAG_COUNT_PLATE, TAG_COUNT_TENS, TAG_COUNT_UNITS);
}

void InfoSnsPop::showCount(int seconds)
{
    OfferPopParts::showCount(pictureChild(TAG_COUNT_PLATE), TAG_COUNT_TENS, TAG_COUNT_UNITS, seconds);
}

void InfoSnsPop::showCountEvent(EventCustom* event)
{
    const Value& v = event->getUserData();
    // An event that carries anything but an Int leaves the plate as it is.
    if (v.getType() == Value::Type::Int) showCount(v.asInt());
}

void InfoSnsPop::forceClosePopup()
{
    // The listener goes first, so no count event reaches the popup while it ends.
    removeCustomEvent();
    endClosePopup();
}

void InfoSnsPop::report(bool acted)
{
    OfferPopParts::report(resultCallback, this, acted);
}
