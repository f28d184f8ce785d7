/*
 * Places an animated character and a bobbing balloon button at fixed offsets from the middle of
 * the visible area. A tap on the balloon is passed on through fukidashiCallback, while taps on the
 * character are only tested here, for the owner to act on.
 */
#include "game/front/TitleChara.h"

#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/InitScene.h"
#include "game/toolkit/MMUI.h"

using engine::Vec2;

TitleChara::TitleChara() = default;

TitleChara::~TitleChara()
{
    if (TITLE_CHARA_VISIBLE) stopAnime(0);
    engine::Node::stopAllActions();
}

bool TitleChara::init()
{
    if (!MMBaseChara::init()) return false;
    if (TITLE_CHARA_VISIBLE) initChara();
    if (TITLE_FUKIDASHI_VISIBLE) initFukidashi();
    return true;
}

void TitleChara::initChara()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    // The number setChara returns names this character in the flip and animation calls that
    // follow.
    charaNo = setChara(this, IMG_CHARA, Vec2(vs.width / 2 + TITLE_CHARA_X, vs.height / 2 + TITLE_CHARA_Y),
                       Vec2(0.5f, 0.5f), CHARA_FRAMES, CHARA_FRAME_DELAY, Z_CHARA, TAG_CHARA, 1.0f, 1);
    flipChara(TITLE_CHARA_FLIP, charaNo);
    startAnime(charaNo);
}

void TitleChara::initFukidashi()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    const Vec2 pos(vs.width / 2 + TITLE_FUKIDASHI_X, vs.height / 2 + TITLE_FUKIDASHI_Y);
    auto button = MMUI::createButtonTitleFukidashi(pos);
    if (!button) return;
    button->addTouchEventListener([this](engine::Ref*, engine::Widget::TouchEventType type) {
        // Acts on release only; the other stages of a press are ignored.
        if (type != engine::Widget::TouchEventType::ENDED) return;
        InitScene* root = InitScene::sharedInstance();
        if (root->audioEngine) root->audioEngine->seButton();
        if (fukidashiCallback) fukidashiCallback();
    });
    addChild(button, Z_FUKIDASHI, TAG_FUKIDASHI);
    // Both moves go to fixed points, so the balloon comes back to exactly pos each round and does
    // not drift. A round lasts 0.4 seconds.
    auto bob =
        engine::Sequence::create(engine::MoveTo::create(FUKIDASHI_BOB_TIME, pos + Vec2(0, FUKIDASHI_BOB)),
                                 engine::MoveTo::create(FUKIDASHI_BOB_TIME, pos));
    button->runAction(engine::RepeatForever::create(bob));
}

bool TitleChara::isCharaTap(const engine::Vec2& point) const
{
    // Without the switch no character was set up, so there is nothing for isTap to test.
    if (!TITLE_CHARA_VISIBLE) return false;
    return isTap(point, 0);
}
