// The stand-in first screen until the game's own scenes run: a sky, a
// turning star, floating bubbles, a Latin and a Japanese label, a button
// that steps right each time it is tapped, and a scroll view of item
// buttons. Back ends the program; shakes are counted. The tags below are
// what scripts and tests reach the nodes by.
#pragma once

#include "engine/scene/Scene.h"

#include <string>

namespace engine {
class Button;
class Label;
} // namespace engine

namespace app {

class SampleScene : public engine::Scene {
public:
    enum Tag {
        TAG_SKY = 1,
        TAG_STAR = 2,
        TAG_TITLE = 3,
        TAG_GREETING = 4,
        TAG_BUTTON = 5,
        TAG_LIST = 6,
        TAG_STATUS = 7,
        TAG_BUBBLE = 20, // 20, 21, ...
    };
    static constexpr int kListItems = 6;     // tags 1..6 inside the list
    static constexpr float kButtonStep = 50; // how far a tap moves the button

    static engine::RefPtr<SampleScene> create();
    bool init() override;
    std::string getDescription() const override { return "SampleScene"; }

    int taps() const { return taps_; }
    int shakes() const { return shakes_; }

private:
    void buildList(float width);
    void onButton();
    void setStatus(const std::string& text);

    int taps_ = 0;
    int shakes_ = 0;
    int readings_ = 0;
};

} // namespace app
