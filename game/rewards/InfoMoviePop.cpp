#include "game/rewards/InfoMoviePop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/InfoChara.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

#include <algorithm>

using namespace engine;

namespace {

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

} // namespace

InfoMoviePop::InfoMoviePop() = default;

InfoMoviePop::~InfoMoviePop()
{
    removeCustomEvent();
}

bool InfoMoviePop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initCustomEvent();
    return true;
}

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

void InfoMoviePop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    const std::string font = ParamLoader::getFontName();

    RefPtr<InfoChara> chara(new (std::nothrow) InfoChara());
    if (chara && chara->init() && chara->init(figure, true)) {
        chara->setCharaPos(Vec2(W_INFO_POP_CHARA, CHARA_Y), InfoChara::CHARA_POP);
        picture->addChild(chara, Z_CONTENTS, TAG_CHARA);
        chara->startAnime(InfoChara::CHARA_POP);
    }

    if (auto balloon = MMUI::createSprite(IMG_BALLOON, Vec2(BALLOON_X, BALLOON_Y))) {
        const Size bs = balloon->getContentSize();
        if (auto text = MMUI::createLabelCV(
                ParamLoader::getParamText(TEXT_BALLOON), Vec2(bs.width / 2 + BALLOON_TEXT_DX, bs.height / 2),
                FONT_SIZE_BALLOON, font, COLOR_FUKIDASHI_TEXT, Vec2(0.5f, 0.5f),
                Size(BALLOON_TEXT_W, BALLOON_TEXT_H), TextHAlignment::LEFT, TextVAlignment::TOP))
            balloon->addChild(text, Z_CONTENTS, TAG_BALLOON_TEXT);
        const Vec2 gemPos(bs.width / 2 + BALLOON_TEXT_DX, BALLOON_GEM_Y);
        if (auto gem = MMUI::createSprite(IMG_BALLOON_GEM, gemPos)) {
            gem->runAction(RepeatForever::create(JumpTo::create(GEM_JUMP_TIME, gemPos, GEM_JUMP_HEIGHT, 1)));
            balloon->addChild(gem, Z_BALLOON_GEM, TAG_BALLOON_GEM);
        }
        picture->addChild(balloon, Z_CONTENTS, TAG_BALLOON);
    }

    if (auto note = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_NOTE), Vec2(cx, NOTE_Y),
                                        FONT_SIZE_NOTE, font, COLOR_NOTE_TEXT))
        picture->addChild(note, Z_CONTENTS, TAG_NOTE);
}

void InfoMoviePop::initCounter()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const float cx = picture->getContentSize().width / 2;
    auto plate = MMUI::createSprite(IMG_COUNT_PLATE, Vec2(cx, COUNT_PLATE_Y));
    if (!plate) return;
    const Size ps = plate->getContentSize();
    const std::string font = ParamLoader::getFontName();
    const float ty = ps.height / 2 + COUNT_TEXT_DY;
    if (auto lead = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_COUNT_LEAD),
                                        Vec2(ps.width / 2 + COUNT_LEAD_DX, ty), FONT_SIZE_COUNT, font,
                                        COLOR_INFO_COUNTER_TEXT))
        plate->addChild(lead, Z_CONTENTS);
    if (auto tail = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_COUNT_TAIL),
                                        Vec2(ps.width / 2 + COUNT_TAIL_DX, ty), FONT_SIZE_COUNT, font,
                                        COLOR_INFO_COUNTER_TEXT))
        plate->addChild(tail, Z_CONTENTS);
    const std::string zero = TextFormat::fill(IMG_DIGIT_FORMAT, 0);
    if (auto tens = MMUI::createSprite(zero, Vec2(ps.width / 2 - COUNT_DIGIT_DX, ps.height / 2)))
        plate->addChild(tens, Z_CONTENTS, TAG_COUNT_TENS);
    if (auto units = MMUI::createSprite(zero, Vec2(ps.width / 2 + COUNT_DIGIT_DX, ps.height / 2)))
        plate->addChild(units, Z_CONTENTS, TAG_COUNT_UNITS);
    picture->addChild(plate, Z_CONTENTS, TAG_COUNT_PLATE);
}

void InfoMoviePop::showCount(int seconds)
{
    Node* plate = pictureChild(TAG_COUNT_PLATE);
    if (!plate) return;
    // Two digit pictures: anything beyond them would name a picture that is not there.
    const int s = std::clamp(seconds, 0, 99);
    auto* tens = dynamic_cast<Sprite*>(plate->getChildByTag(TAG_COUNT_TENS));
    auto* units = dynamic_cast<Sprite*>(plate->getChildByTag(TAG_COUNT_UNITS));
    if (tens) {
        MMUtil::replaceSprite(tens, TextFormat::fill(IMG_DIGIT_FORMAT, s / 10));
        tens->setVisible(true);
    }
    if (units) {
        MMUtil::replaceSprite(units, TextFormat::fill(IMG_DIGIT_FORMAT, s % 10));
        units->setVisible(true);
    }
}

void InfoMoviePop::showCountEvent(EventCustom* event)
{
    const Value& v = event->getUserData();
    if (v.getType() == Value::Type::Int) showCount(v.asInt());
}

void InfoMoviePop::forceClosePopup()
{
    removeCustomEvent();
    endClosePopup();
}

void InfoMoviePop::checkShowMovie()
{
    if (!AdController::checkShowMovie()) {
        MessageBox::show(ParamLoader::getParamText(TEXT_NO_MOVIE), "");
        movieGuard = true;
        return;
    }
    // The other visitor leaves at once: one video at a time.
    dispatcher()->dispatchCustomEvent(CUSTOM_EVENT_ADCHARA_SHOW_CANCEL);
    if (AudioEngineMN* s = InitScene::sound()) s->pauseBgm();
    AdController::showMovie(CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA);
    startClosePopup(0);
    report(true);
}

void InfoMoviePop::report(bool acted)
{
    // A copy: the owner may drop its callback while it runs.
    OfferResultCallback cb = resultCallback;
    if (cb) cb(this, acted);
}
