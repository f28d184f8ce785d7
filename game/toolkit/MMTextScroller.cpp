/*
 * Builds a column of labels inside a screen-sized child layer and scrolls that layer as a whole.
 * The init() overloads that take lines create the layer first, since initText() reads its size to
 * place the labels and adds up totalHeight_. start() turns that height and startHeight_ into two
 * relative moves with a callback after each.
 */
#include "game/toolkit/MMTextScroller.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "game/toolkit/MMUI.h"

#include <cmath>

bool MMTextScroller::init()
{
    return engine::Layer::init();
}

bool MMTextScroller::init(const engine::ValueVector& lines, float fontSize, const std::string& font,
                          const engine::Color3B& colour)
{
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const auto& v : lines)
        texts.push_back(v.asString());
    return init(texts, fontSize, font, colour);
}

bool MMTextScroller::init(const std::vector<std::string>& lines, float fontSize, const std::string& font,
                          const engine::Color3B& colour)
{
    if (!engine::Layer::init()) return false;
    fontSize_ = fontSize;
    fontName_ = font;
    colour_ = colour;
    initBaseLayer();
    initText(lines);
    return true;
}

void MMTextScroller::initBaseLayer()
{
    if (auto* old = getTextLayer()) removeChild(old, true);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto text = engine::Layer::create();
    text->setContentSize(visible);
    text->setAnchorPoint(engine::Vec2(0, 0));
    // At start height 0 the layer's top edge meets the bottom of the screen, so the column begins
    // out of sight.
    text->setPosition(0, startHeight_ - visible.height);
    addChild(text.get(), 20, TAG_TEXT_LAYER);
}

void MMTextScroller::initText(const std::vector<std::string>& lines)
{
    auto* text = getTextLayer();
    if (!text) return;
    const engine::Size size = text->getContentSize();
    // The margin above the first line counts too: size 20 and three lines give 30 + 3 * 35 = 135.
    totalHeight_ = fontSize_ + 10;
    float y = size.height - fontSize_ - 10;
    const float step = fontSize_ + LINE_SPACING;
    for (const auto& line : lines) {
        auto label = MMUI::createLabelCV(line, engine::Vec2(size.width / 2, y), fontSize_, fontName_, colour_,
                                         engine::Vec2(0.5f, 0.5f));
        if (label) text->addChild(label.get(), 30, TAG_LINE);
        // A line whose label could not be made still takes up its slot.
        totalHeight_ += step;
        y -= step;
    }
}

void MMTextScroller::setTextInitialPositionH(float h)
{
    startHeight_ = h;
    if (auto* text = getTextLayer())
        text->setPositionY(h - engine::Director::getInstance()->getVisibleSize().height);
}

void MMTextScroller::setBackGroundColor(const engine::Color4B& c)
{
    if (auto* old = getChildByTag(TAG_BACKGROUND)) removeChild(old, true);
    auto back = engine::LayerColor::create(c);
    back->setPosition(0, 0);
    // Order 10 keeps the background behind the text layer, which sits at 20.
    addChild(back.get(), 10, TAG_BACKGROUND);
}

float MMTextScroller::getFirstLegDistance() const
{
    // With a visible height of 640, a total of 135 and start height 0 this is 320 + 135 = 455
    // points, about 6.1 seconds.
    return engine::Director::getInstance()->getVisibleSize().height / 2 + totalHeight_ - startHeight_;
}

void MMTextScroller::start()
{
    auto* text = getTextLayer();
    if (!text) return;
    const float half = engine::Director::getInstance()->getVisibleSize().height / 2;
    const float first = getFirstLegDistance();
    // A column placed above the middle moves down to it, at the same speed.
    const float firstTime = std::fabs(first) / SCROLL_SPEED;
    // Both moves are relative and assume the layer stands at its start height. After a stop(),
    // setTextInitialPositionH() puts it back there; otherwise the full distance is run from
    // wherever it halted.
    auto seq = engine::Sequence::create(
        engine::MoveBy::create(firstTime, engine::Vec2(0, first)), engine::CallFunc::create([this] {
            if (middleCallback) middleCallback();
        }),
        engine::MoveBy::create(half / SCROLL_SPEED, engine::Vec2(0, half)), engine::CallFunc::create([this] {
            if (endCallback) endCallback();
        }));
    text->runAction(seq.get());
}

void MMTextScroller::stop()
{
    // Dropping the sequence also drops the callbacks that have not run yet.
    if (auto* text = getTextLayer()) text->stopAllActions();
}

void MMTextScroller::setDebugBgColor()
{
    auto* text = getTextLayer();
    if (!text) return;
    const engine::Size size = text->getContentSize();
    auto debug = engine::LayerColor::create(engine::Color4B(255, 140, 0, 100), size.width, size.height);
    text->addChild(debug.get(), 1);
}
