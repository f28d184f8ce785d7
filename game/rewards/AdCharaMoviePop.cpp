#include "game/rewards/AdCharaMoviePop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/ParticleController.h"

using namespace engine;

AdCharaMoviePop::AdCharaMoviePop() = default;

AdCharaMoviePop::~AdCharaMoviePop() = default;

bool AdCharaMoviePop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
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
    gem->runAction(RepeatForever::create(JumpTo::create(GEM_JUMP_TIME, pos, GEM_JUMP_HEIGHT, 1)));
    picture->addChild(gem, Z_GEM, TAG_GEM);
}

void AdCharaMoviePop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    if (auto movie = MMUI::createButtonMovieLarge(Vec2(cx, MOVIE_Y), ParamLoader::getParamText(TEXT_MOVIE))) {
        movie->addTouchEventListener([this, cx](Ref*, Widget::TouchEventType type) {
            if (isClosing()) return;
            if (type == Widget::TouchEventType::BEGAN) {
                if (Sprite* p = getPopup()) ParticleController::tapIcon(p, Vec2(cx, MOVIE_Y));
                return;
            }
            if (type != Widget::TouchEventType::ENDED || !movieGuard) return;
            movieGuard = false;
            checkShowMovie();
        });
        picture->addChild(movie, Z_MENU, TAG_MOVIE);
    }
    if (auto close = MMUI::createButtonPopClose(picture)) {
        close->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED || isClosing()) return;
            if (AudioEngineMN* s = InitScene::sound()) s->seButton();
            startClosePopup(0);
            report(false);
        });
        picture->addChild(close, Z_MENU, TAG_CLOSE);
    }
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
    if (!AdController::checkShowMovie()) {
        MessageBox::show(ParamLoader::getParamText(TEXT_NO_MOVIE), "");
        movieGuard = true;
        return;
    }
    // The info visitor walks out: one video at a time.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL);
    if (AudioEngineMN* s = InitScene::sound()) s->pauseBgm();
    AdController::showMovie(CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA);
    startClosePopup(0);
    report(true);
}

void AdCharaMoviePop::report(bool acted)
{
    OfferResultCallback cb = resultCallback;
    if (cb) cb(this, acted);
}
