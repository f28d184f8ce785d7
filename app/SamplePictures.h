// Pictures the sample scene draws, made in code so that it needs no asset
// files: registered once as sprite frames under the names below.
#pragma once

namespace app {

class SamplePictures {
public:
    static constexpr const char* BUTTON = "sample_button.png";
    static constexpr const char* BUTTON_PRESSED = "sample_button_on.png";
    static constexpr const char* STAR = "sample_star.png";
    static constexpr const char* BUBBLE = "sample_bubble.png";
    static constexpr const char* SKY = "sample_sky.png";

    // Adds the frames to the sprite-frame cache (again after a purge).
    static void registerAll();
};

} // namespace app
