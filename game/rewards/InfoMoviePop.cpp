/*
 * Assembles the video offer on a popup picture and keeps its countdown current. The controller's
 * timer event reaches showCountEvent, which passes the seconds to the digits on the plate. The
 * close button reports false through resultCallback, the video button hands over to
 * OfferPopParts::startMovie, and a forced close reports nothing.
 */
#include "game/rewards/InfoMoviePop.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/OfferPopParts.h"
#include "game/toolkit/MMUI.h"

#include <algorithm>

using namespace engine;

InfoMoviePop::InfoMoviePop() = default;

InfoMoviePop::~InfoMoviePop()
{
    removeCustomEvent();
}

bool InfoMoviePop::init()
{
    // The listener is added only once the modal base is ready.
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initCustomEvent();
    return true;
}

// initPopup has to come first, because the later steps place their parts on its picture.
void InfoMoviePop::init(int n)
{
    figure = std::clamp(n, 1, MAX_INFO_CHARA_NUM);
    initPopup();
    initMenu();
    initContents();
    initCounter();
}

void InfoMoviePop::initCustomEvent()
{
    removeCustomEvent();
    listeners_.add(CUSTOM_EVENT_COUNT_POP_INFO, [this](EventCustom* e) { showCountEvent(e); });
}

// Only this popup's own listener: nothing else may lose its countdown.
void InfoMoviePop::removeCustomEvent()
{
    listeners_.clear();
}

// Null when the picture or the child is missing.
Node* InfoMoviePop::pictureChild(int tag) const
{
    Sprite* picture = getPopup();
    return picture ? picture->getChildByTag(tag) : nullptr;
}

void InfoMoviePop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void InfoMoviePop::initMenu()
{
    // movieGuard is handed to the button and again to startMovie, so both work on the same flag.
    OfferPopParts::addMovieButton(this, MOVIE_Y, TEXT_MOVIE, Z_MENU, TAG_MOVIE, movieGuard,
                                  [this] { checkShowMovie(); });
    addCloseButton(
        [this] {
            startClosePopup(0);
            report(false);
        },
        Z_MENU, TAG_CLOSE);
}

void InfoMoviePop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    InfoChara::addPopupFigure(picture, figure, Z_CONTENTS, TAG_CHARA);
    OfferPopParts::addBalloon(picture, TEXT_BALLOON, Z_CONTENTS, TAG_BALLOON, TAG_BALLOON_TEXT,
                              TAG_BALLOON_GEM);
    if (auto note = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_NOTE), Vec2(cx, NOTE_Y),
                                        FONT_SIZE_NOTE, font, COLOR_NOTE_TEXT))
        picture->addChild(note, Z_CONTENTS, TAG_NOTE);
}

void InfoMoviePop::initCounter()
{
    // The tags given here are the ones showCount uses to find the digits again.
    OfferPopParts::addCountPlate(getPopup(), Z_CONTENTS, TAG_COUNT_PLATE, TAG_COUNT_TENS, TAG_COUNT_UNITS);
}

void InfoMoviePop::showCount(int seconds)
{
    OfferPopParts::showCount(pictureChild(TAG_COUNT_PLATE), TAG_COUNT_TENS, TAG_COUNT_UNITS, seconds);
}

void InfoMoviePop::showCountEvent(EventCustom* event)
{
    const Value& v = event->getUserData();
    // A value of another type is ignored and the digits stay as they are.
    if (v.getType() == Value::Type::Int) showCount(v.asInt());
}

void InfoMoviePop::forceClosePopup()
{
    // The listener goes first, so no countdown event reaches a popup that is being removed.
    // endClosePopup is then called directly, without the startClosePopup step of the close button.
    removeCustomEvent();
    endClosePopup();
}

void InfoMoviePop::checkShowMovie()
{
    OfferPopParts::startMovie(this, movieGuard, resultCallback, CUSTOM_EVENT_ADCHARA_SHOW_CANCEL,
                              CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA, TEXT_NO_MOVIE);
}

void InfoMoviePop::report(bool acted)
{
    OfferPopParts::report(resultCallback, this, acted);
}
