#include "game/rewards/InfoSnsPop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/SNSCustom.h"
#include "game/frame/TextFormat.h"
#include "game/rewards/InfoChara.h"
#include "game/rewards/InfoMoviePop.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/ParticleController.h"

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
    figure = std::clamp(n, 1, MAX_INFO_CHARA_NUM);
    initPopup();
    initMenu();
    initContents();
    initCounter();
}

void InfoSnsPop::initCustomEvent()
{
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
    const float cx = picture->getContentSize().width / 2;
    if (auto close = MMUI::createButtonPopClose(picture)) {
        close->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED || isClosing()) return;
            if (AudioEngineMN* s = InitScene::sound()) s->seButton();
            startClosePopup(0);
            report(false);
        });
        picture->addChild(close, Z_CLOSE, TAG_CLOSE);
    }
    if (auto share = MMUI::createButtonShareL(Vec2(cx, InfoMoviePop::MOVIE_Y))) {
        share->addTouchEventListener([this, cx](Ref*, Widget::TouchEventType type) {
            if (isClosing()) return;
            if (type == Widget::TouchEventType::BEGAN) {
                if (Sprite* p = getPopup()) ParticleController::tapIcon(p, Vec2(cx, InfoMoviePop::MOVIE_Y));
                return;
            }
            if (type != Widget::TouchEventType::ENDED) return;
            if (AudioEngineMN* s = InitScene::sound()) s->seButton();
            InitScene* root = InitScene::sharedInstance();
            const int stage = root && root->gameDM ? root->gameDM->getCharaStageNow() : 1;
            SNSCustom::sharedModule()->postTwitter(POST_KIND, CUSTOM_EVENT_TWITTER_COMPLETE_INFOCHARA, stage);
            startClosePopup(0);
            report(true);
        });
        picture->addChild(share, Z_SHARE, TAG_SHARE);
    }
}

void InfoSnsPop::initContents()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    RefPtr<InfoChara> chara(new (std::nothrow) InfoChara());
    if (chara && chara->init() && chara->init(figure, true)) {
        chara->setCharaPos(Vec2(W_INFO_POP_CHARA, InfoMoviePop::CHARA_Y), InfoChara::CHARA_POP);
        picture->addChild(chara, Z_CONTENTS, TAG_CHARA);
        chara->startAnime(InfoChara::CHARA_POP);
    }
    auto balloon =
        MMUI::createSprite(InfoMoviePop::IMG_BALLOON, Vec2(InfoMoviePop::BALLOON_X, InfoMoviePop::BALLOON_Y));
    if (!balloon) return;
    const Size bs = balloon->getContentSize();
    if (auto text = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_BALLOON),
                                        Vec2(bs.width / 2 + InfoMoviePop::BALLOON_TEXT_DX, bs.height / 2),
                                        InfoMoviePop::FONT_SIZE_BALLOON, ParamLoader::getFontName(),
                                        COLOR_FUKIDASHI_TEXT, Vec2(0.5f, 0.5f),
                                        Size(InfoMoviePop::BALLOON_TEXT_W, InfoMoviePop::BALLOON_TEXT_H),
                                        TextHAlignment::LEFT, TextVAlignment::TOP))
        balloon->addChild(text, Z_CONTENTS, TAG_BALLOON_TEXT);
    const Vec2 gemPos(bs.width / 2 + InfoMoviePop::BALLOON_TEXT_DX, InfoMoviePop::BALLOON_GEM_Y);
    if (auto gem = MMUI::createSprite(InfoMoviePop::IMG_BALLOON_GEM, gemPos)) {
        gem->runAction(RepeatForever::create(
            JumpTo::create(InfoMoviePop::GEM_JUMP_TIME, gemPos, InfoMoviePop::GEM_JUMP_HEIGHT, 1)));
        balloon->addChild(gem, InfoMoviePop::Z_BALLOON_GEM, TAG_BALLOON_GEM);
    }
    picture->addChild(balloon, Z_CONTENTS, TAG_BALLOON);
}

void InfoSnsPop::initCounter()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    auto plate = MMUI::createSprite(InfoMoviePop::IMG_COUNT_PLATE,
                                    Vec2(picture->getContentSize().width / 2, InfoMoviePop::COUNT_PLATE_Y));
    if (!plate) return;
    const Size ps = plate->getContentSize();
    const std::string font = ParamLoader::getFontName();
    const float ty = ps.height / 2 + InfoMoviePop::COUNT_TEXT_DY;
    if (auto lead = MMUI::createLabelCV(ParamLoader::getParamText(InfoMoviePop::TEXT_COUNT_LEAD),
                                        Vec2(ps.width / 2 + InfoMoviePop::COUNT_LEAD_DX, ty),
                                        InfoMoviePop::FONT_SIZE_COUNT, font, COLOR_INFO_COUNTER_TEXT))
        plate->addChild(lead, Z_CONTENTS);
    if (auto tail = MMUI::createLabelCV(ParamLoader::getParamText(InfoMoviePop::TEXT_COUNT_TAIL),
                                        Vec2(ps.width / 2 + InfoMoviePop::COUNT_TAIL_DX, ty),
                                        InfoMoviePop::FONT_SIZE_COUNT, font, COLOR_INFO_COUNTER_TEXT))
        plate->addChild(tail, Z_CONTENTS);
    const std::string zero = TextFormat::fill(InfoMoviePop::IMG_DIGIT_FORMAT, 0);
    if (auto tens =
            MMUI::createSprite(zero, Vec2(ps.width / 2 - InfoMoviePop::COUNT_DIGIT_DX, ps.height / 2)))
        plate->addChild(tens, Z_CONTENTS, TAG_COUNT_TENS);
    if (auto units =
            MMUI::createSprite(zero, Vec2(ps.width / 2 + InfoMoviePop::COUNT_DIGIT_DX, ps.height / 2)))
        plate->addChild(units, Z_CONTENTS, TAG_COUNT_UNITS);
    picture->addChild(plate, Z_CONTENTS, TAG_COUNT_PLATE);
}

void InfoSnsPop::showCount(int seconds)
{
    Node* plate = pictureChild(TAG_COUNT_PLATE);
    if (!plate) return;
    const int s = std::clamp(seconds, 0, 99);
    for (auto [tag, digit] : {std::pair{TAG_COUNT_TENS, s / 10}, std::pair{TAG_COUNT_UNITS, s % 10}}) {
        if (auto* sprite = dynamic_cast<Sprite*>(plate->getChildByTag(tag))) {
            MMUtil::replaceSprite(sprite, TextFormat::fill(InfoMoviePop::IMG_DIGIT_FORMAT, digit));
            sprite->setVisible(true);
        }
    }
}

void InfoSnsPop::showCountEvent(EventCustom* event)
{
    const Value& v = event->getUserData();
    if (v.getType() == Value::Type::Int) showCount(v.asInt());
}

void InfoSnsPop::forceClosePopup()
{
    removeCustomEvent();
    endClosePopup();
}

void InfoSnsPop::report(bool acted)
{
    OfferResultCallback cb = resultCallback;
    if (cb) cb(this, acted);
}
