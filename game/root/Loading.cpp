/*
 * Shows a background with three dots and moves the dots on by one step at each tick of a scheduled
 * call. The dots' own visibility is the only state, so no counter is kept. They are created hidden
 * before the schedule starts, and the owner calls stopAnime and then remove.
 */
#include "game/root/Loading.h"

#include "engine/scene/Director.h"

#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

namespace {
constexpr const char* kAnimeKey = "loading";
}

Loading::Loading() = default;
Loading::~Loading() = default;

bool Loading::init()
{
    if (!MMBaseLayer::init()) return false;
    initBackLayer();
    initAnime();
    startAnime();
    return true;
}

void Loading::initBackLayer()
{
    setBackLayer(getLocalizedPictureName(IMG_BACK, getLocaLizedLanguageWithDB()), TAG_BACK, Z_BACK, false,
                 1.0f);
}

void Loading::initAnime()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    for (int i = 0; i < 3; ++i) {
        // Measured from the screen's centre, the dots stand at x = 70, 92 and 114.
        const engine::Vec2 pos(vs.width / 2 + DOT_X + DOT_STEP * i, vs.height / 2 + DOT_Y);
        auto dot = MMUI::createSprite(IMG_DOT, pos, engine::Vec2(0.5f, 0.5f));
        if (!dot) continue;
        dot->setVisible(false);
        addChild(dot, Z_DOT, TAG_DOT_1 + i);
    }
}

void Loading::loading(float)
{
    engine::Node* d1 = getChildByTag(TAG_DOT_1);
    engine::Node* d2 = getChildByTag(TAG_DOT_1 + 1);
    engine::Node* d3 = getChildByTag(TAG_DOT_1 + 2);
    // A dot that could not be made stops the whole animation, not just its own part.
    if (!d1 || !d2 || !d3) return;
    const bool a = d1->isVisible(), b = d2->isVisible(), c = d3->isVisible();
    auto set = [&](bool x, bool y, bool z) {
        d1->setVisible(x);
        d2->setVisible(y);
        d3->setVisible(z);
    };
    // The cycle is none, one, two, three, none: four steps of 0.3 s, so 1.2 s a round. Any other
    // mix of dots is left as it is.
    if (a && b && c)
        set(false, false, false);
    else if (!a && !b && !c)
        set(true, false, false);
    else if (a && b && !c)
        set(true, true, true);
    else if (a && !b && !c)
        set(true, true, false);
}

void Loading::startAnime()
{
    schedule([this](float dt) { loading(dt); }, DOT_INTERVAL, kAnimeKey);
}

void Loading::stopAnime()
{
    unschedule(kAnimeKey);
}

void Loading::remove()
{
    removeFromParent();
}
