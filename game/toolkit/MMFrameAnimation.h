// Turns a list of picture names into a frame-animation action. Each name is
// looked up as an atlas frame first and loaded as a picture file otherwise,
// so an animation may mix both; a missing picture shows the engine's
// placeholder for its frame.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"

#include <string>
#include <vector>

class MMFrameAnimation {
public:
    // The frames in order, delay seconds each, played once.
    static engine::RefPtr<engine::Animate> createAnimate(const std::vector<std::string>& names, float delay);
    static engine::RefPtr<engine::RepeatForever> createWithForever(const std::vector<std::string>& names,
                                                                   float delay);
    static engine::RefPtr<engine::Animate> createWithOneTime(const std::vector<std::string>& names,
                                                             float delay);
    // Played times times; a count below 1 plays nothing.
    static engine::RefPtr<engine::Repeat> createWithTimes(const std::vector<std::string>& names, float delay,
                                                          int times);
};
