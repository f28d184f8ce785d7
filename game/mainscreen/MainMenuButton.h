// The common face of the bottom menu's buttons (special food, gacha, shop,
// dress-up, collection book). Each button is a node of its own that places
// itself on the screen when it is built; the bottom menu only holds it under
// its tag and turns it on and off with the game.
#pragma once

#include "engine/scene/Node.h"

#include <string>

class MainMenuButton : public engine::Node {
public:
    ~MainMenuButton() override = default;
    std::string getDescription() const override { return "MainMenuButton"; }

    // Taps are taken only while the game runs.
    virtual void setMenuEnabled(bool on) = 0;
};
