// The main screen, as a placeholder until the main screen lands: the
// current stage's background, a "main screen" label and the Back key. It
// keeps the entry points the navigator uses, so that the real screen can
// take its place without changing the callers.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <string>

class MainLayer : public MMBaseLayer {
public:
    // How the screen was entered.
    enum FromType : int { FROM_TITLE = 0, FROM_OTHER = 1, FROM_ENDING = 2 };

    static constexpr int TAG_BACK = 0;
    static constexpr int Z_BACK = 10;
    static constexpr int TAG_PLACEHOLDER_LABEL = 90;
    static constexpr int Z_PLACEHOLDER_LABEL = 100;

    MainLayer();
    ~MainLayer() override;
    bool init() override;
    bool init(int fromType);
    std::string getDescription() const override { return "MainLayer"; }

    int stage = 1;
    int fromType = FROM_OTHER;
};
