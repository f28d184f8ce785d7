// The developer's view of the debug log the game-state store keeps: one
// line a row in a scrolling list, and a button back to the debug menu.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <string>

class DebugLogLayer : public MMBaseLayer {
public:
    static constexpr int TAG_BACK = 1901;
    static constexpr int Z_BACK = 1;
    static constexpr int TAG_SCROLL = 1;
    static constexpr int Z_SCROLL = 5;
    static constexpr int TAG_CLOSE = 2;
    static constexpr int Z_CLOSE = 10;
    static constexpr float SCROLL_TOP_GAP = 50.0f;
    static constexpr float SCROLL_HEIGHT_LESS = 150.0f;
    static constexpr float LINE_HEIGHT = 23.0f;
    static constexpr float FONT_SIZE_LINE = 20.0f;
    static constexpr float CLOSE_Y = -618.0f;

    bool init() override;
    std::string getDescription() const override { return "DebugLogLayer"; }

    void initBackLayer();
    void initScroll();
    void initMenu();
};
