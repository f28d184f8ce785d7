// The application the program runs until the game's own exists: it sets the
// game's design resolution and shows the sample scene, and it stops and
// starts the frame loop (and the sound) when the program leaves and returns.
#pragma once

#include "engine/backend/Application.h"

namespace app {

class SampleApplication : public engine::Application {
public:
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    void initContextAttributes() override;

    int backgrounds() const { return backgrounds_; }
    int foregrounds() const { return foregrounds_; }

private:
    int backgrounds_ = 0;
    int foregrounds_ = 0;
};

} // namespace app
