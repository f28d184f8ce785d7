// A credits-style column of text lines that scrolls up the screen at a
// steady speed: the first leg brings the last line to the middle of the
// screen (the middle callback), the second carries it on to the top edge
// (the end callback).
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <vector>

class MMTextScroller : public engine::Layer {
public:
    static constexpr int TAG_TEXT_LAYER = 0;
    static constexpr int TAG_BACKGROUND = 1;
    static constexpr int TAG_LINE = 2;
    static constexpr float LINE_SPACING = 15.0f;
    static constexpr float SCROLL_SPEED = 75.0f; // points a second

    bool init() override;
    bool init(const engine::ValueVector& lines, float fontSize, const std::string& font,
              const engine::Color3B& colour);
    bool init(const std::vector<std::string>& lines, float fontSize, const std::string& font,
              const engine::Color3B& colour);
    std::string getDescription() const override { return "MMTextScroller"; }

    void initBaseLayer();
    void initText(const std::vector<std::string>& lines);
    void setTextInitialPositionH(float h);
    void setBackGroundColor(const engine::Color4B& c);
    void start();
    void stop();
    void setDebugBgColor();

    float getTotalHeight() const { return totalHeight_; }
    float getStartHeight() const { return startHeight_; }
    engine::Node* getTextLayer() const { return getChildByTag(TAG_TEXT_LAYER); }
    // The distance and time of the first leg, as start() runs it.
    float getFirstLegDistance() const;

    std::function<void()> middleCallback;
    std::function<void()> endCallback;

private:
    float fontSize_ = 0;
    std::string fontName_;
    engine::Color3B colour_;
    float totalHeight_ = 0;
    float startHeight_ = 0;
};
