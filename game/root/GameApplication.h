// The game's application object: the backends call its launch, background
// and foreground handlers and ask it for the context attributes. Launch sets
// the frame rate and the design resolution (1002 wide; 1336 high, or 1630 on
// phones narrower than 1:2) and runs the first scene, the partner splash.
#pragma once

#include "engine/backend/Application.h"
#include "engine/base/Geometry.h"

#include <string>

class GameApplication : public engine::Application {
public:
    static constexpr const char* VIEW_TITLE = "Ambrevale";
    static constexpr float DESIGN_WIDTH = 1002.0f;
    static constexpr float DESIGN_HEIGHT = 1336.0f;
    static constexpr float DESIGN_HEIGHT_TALL = 1630.0f;
    // Frames narrower than this (width / height) get the tall design height.
    static constexpr float TALL_RATIO = 0.5f;

    // What the program calls when it starts: one log line, and the one
    // application object, which lives for the rest of the process.
    static GameApplication* entryPoint();

    GameApplication();
    ~GameApplication() override;

    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    void initContextAttributes() override;

    static float designHeightFor(const engine::Size& frame);
    // Hands the navigator the builders of the screens this build has.
    static void registerScreens();
};
