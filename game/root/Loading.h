// The loading overlay: a background picture and three dots that light up
// one after another every 0.3 s while the atlases load.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <string>

class Loading : public MMBaseLayer {
public:
    // The background holds the words "Now loading", so there is one a
    // language: "loading00" with the language's picture suffix.
    static constexpr const char* IMG_BACK = "loading00";
    static constexpr const char* IMG_DOT = "loading01.png";
    static constexpr int TAG_BACK = 1901;
    static constexpr int Z_BACK = 0;
    static constexpr int TAG_DOT_1 = 1;
    static constexpr int Z_DOT = 10;
    static constexpr float DOT_INTERVAL = 0.3f;
    // Place of the first dot from the centre; the dots are 22 apart.
    static constexpr float DOT_X = 70.0f;
    static constexpr float DOT_Y = -13.0f;
    static constexpr float DOT_STEP = 22.0f;

    Loading();
    ~Loading() override;
    bool init() override;
    std::string getDescription() const override { return "Loading"; }

    void initBackLayer();
    void initAnime();
    void loading(float dt);
    void startAnime();
    void stopAnime();
    void remove();
};
