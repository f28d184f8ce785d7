/*
 * Lays out the store's debug log as one label per entry in a vertical scroll view, with a close
 * button outside the scrolling part. The list is filled once, during init(), from a copy of the
 * log, so entries logged later don't show until a new layer is built. Without a store the list is
 * empty.
 */
#include "game/front/DebugLogLayer.h"

#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"

#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TransScenes.h"
#include "game/toolkit/MMUI.h"

using engine::Vec2;
using engine::Widget;

bool DebugLogLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    initBackLayer();
    initScroll();
    initMenu();
    return true;
}

void DebugLogLayer::initBackLayer()
{
    setBackLayerColor(engine::Color4B(255, 255, 255, 255), true, TAG_BACK, Z_BACK);
}

void DebugLogLayer::initScroll()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    auto scroll = engine::ScrollView::create();
    if (!scroll) return;
    scroll->setDirection(engine::ScrollView::Direction::VERTICAL);
    // With the anchor at the top middle, the position is the view's top edge: it starts 50 below
    // the top of the screen, and a height 150 less than the screen's leaves 100 free at the
    // bottom.
    scroll->setAnchorPoint(Vec2(0.5f, 1));
    scroll->setPosition(Vec2(vs.width / 2, vs.height - SCROLL_TOP_GAP));
    scroll->setContentSize(engine::Size(vs.width, vs.height - SCROLL_HEIGHT_LESS));
    scroll->setBounceEnabled(false);
    scroll->setScrollBarEnabled(true);
    scroll->setScrollBarAutoHideEnabled(false);
    scroll->setBackGroundColorType(engine::Layout::BackGroundColorType::SOLID);
    scroll->setBackGroundColor(engine::Color3B(255, 255, 0));

    const GameDM* dm = InitScene::store();
    const engine::ValueVector lines = dm ? dm->getDebugLog() : engine::ValueVector();
    // One row more than the log needs, with y counted up from the bottom: 10 entries give 253, the
    // first centred at 241.5 and the last at 34.5, which leaves a blank row under it.
    const float inner = LINE_HEIGHT * static_cast<float>(lines.size()) + LINE_HEIGHT;
    scroll->setInnerContainerSize(engine::Size(vs.width, inner));
    const std::string font = ParamLoader::getFontName();
    for (size_t i = 0; i < lines.size(); ++i) {
        const Vec2 pos(vs.width / 2, inner - LINE_HEIGHT / 2 - LINE_HEIGHT * static_cast<float>(i));
        if (auto label =
                MMUI::createLabelCV(lines[i].asString(), pos, FONT_SIZE_LINE, font, engine::Color3B::black()))
            scroll->addChild(label);
    }
    addChild(scroll, Z_SCROLL, TAG_SCROLL);
}

void DebugLogLayer::initMenu()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    auto button = MMUI::createButtonDebugText(Vec2(vs.width / 2, vs.height / 2 + CLOSE_Y), "閉じる");
    if (!button) return;
    button->addTouchEventListener([](engine::Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        if (TransScenes* nav = InitScene::navigator()) nav->toDebugScene();
    });
    addChild(button, Z_CLOSE, TAG_CLOSE);
}
