/*
 * Assembles the offer in init, picture first, and sends its outcome to the owner through
 * resultCallback. The video button hands over to OfferPopParts::startMovie, which gets the guard,
 * the callback and the event names; the close button reports false. The video's result does not
 * come back here but goes out as CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA, which AdCharaController
 * listens for.
 */
#include "game/rewards/AdCharaMoviePop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/rewards/OfferPopParts.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

AdCharaMoviePop::AdCharaMoviePop() = default;

AdCharaMoviePop::~AdCharaMoviePop() = default;

bool AdCharaMoviePop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    // Has to come first: the gem and the texts are added to the picture it sets up, and are left
    // out when getPopup returns null.
    initPopup();
    initIcon();
    initMenu();
    initContents();
    return true;
}

void AdCharaMoviePop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup(IMG_POPUP, false, SHOW_TYPE_SCALE, 0);
}

void AdCharaMoviePop::initIcon()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const Vec2 pos(picture->getContentSize().width / 2, GEM_Y);
    auto gem = MMUI::createSprite(IMG_GEM, pos);
    if (!gem) return;
    // The jump lands on the point it starts from, so repeating it forever does not make the gem
    // drift.
    gem->runAction(RepeatForever::create(JumpTo::create(GEM_JUMP_TIME, pos, GEM_JUMP_HEIGHT, 1)));
    picture->addChild(gem, Z_GEM, TAG_GEM);
}

void AdCharaMoviePop::initMenu()
{
    OfferPopParts::addMovieButton(this, MOVIE_Y, TEXT_MOVIE, Z_MENU, TAG_MOVIE, movieGuard,
                                  [this] { checkShowMovie(); });
    addCloseButton(
        [this] {
            startClosePopup(0);
            report(false);
        },
        Z_MENU, TAG_CLOSE);
}

void AdCharaMoviePop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();
    if (auto text =
            MMUI::createLabelCV(ParamLoader::getParamText(TEXT_OFFER), Vec2(cx, TEXT_Y), FONT_SIZE_TEXT, font,
                                COLOR_POPUP_TEXT, Vec2(0.5f, 0.5f), Size(TEXT_W, TEXT_H)))
        picture->addChild(text, Z_TEXT, TAG_TEXT);
    if (auto note =
            MMUI::createLabelCV(ParamLoader::getParamText(TEXT_NOTE_LINE), Vec2(cx, NOTE_Y), FONT_SIZE_NOTE,
                                font, COLOR_NOTE_TEXT, Vec2(0.5f, 0.5f), Size(NOTE_W, NOTE_H)))
        picture->addChild(note, Z_TEXT, TAG_NOTE);
}

void AdCharaMoviePop::checkShowMovie()
{
    // Only the info visitor's cancel event is passed: the ad visitor was already cancelled by its
    // controller's tap handling before this offer opened.
    OfferPopParts::startMovie(this, movieGuard, resultCallback, CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL,
                              CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA, TEXT_NO_MOVIE);
}

void AdCharaMoviePop::report(bool acted)
{
    OfferPopParts::report(resultCallback, this, acted);
}
