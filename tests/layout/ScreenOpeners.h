// Every screen and popup of the game, each with the steps that bring a fresh
// world to it, through the game's own openers wherever something opens it
// (a menu's request to the main screen's hub, the navigator, the title's
// buttons) and built as its owner builds it where nothing does. The layout
// audit and the gallery both walk this one table.
#pragma once

#include "tests/layout/LayoutWorld.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace layout {

struct ScreenOpener {
    std::string name;
    // Brings `world`, already fresh in the row's language, to the screen;
    // returns the node the screen or popup is (what the audit checks), or
    // null when it could not be opened.
    std::function<engine::Node*(LayoutWorld& world)> open;
    // The rectangle the popup keeps for its native ad, as the ad bridge
    // places it; empty when it has none.
    std::function<std::array<int, 4>()> adPlace = {};
};

const std::vector<ScreenOpener>& screenOpeners();

} // namespace layout
