// Every screen and popup of the game, each with the steps that bring a fresh
// world to it, through the game's own openers wherever something opens it
// (a menu's request to the main screen's hub, the navigator, the title's
// buttons) and built as its owner builds it where nothing does. The layout
// audit and the gallery both walk this one table.
#pragma once

#include "tests/layout/LayoutWorld.h"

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
};

const std::vector<ScreenOpener>& screenOpeners();

} // namespace layout
