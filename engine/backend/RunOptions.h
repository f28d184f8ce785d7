// Settings of this run that the engine and the game read but the program's
// command line decides: the random seed (so that a scripted run draws the
// same numbers every time), whether the run is headless and which renderer
// the window was told to use, and whether the window records its frames.
// The game's random source reads seed(): when set, it seeds from it instead
// of from the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class RunOptions {
public:
    static std::optional<uint64_t> seed();
    static void setSeed(std::optional<uint64_t> seed);
    static bool isHeadless();
    static void setHeadless(bool headless);
    // "gpu", "software", or empty for the window's own choice.
    static const std::string& renderer();
    static void setRenderer(const std::string& renderer);
    // The window logs figures of its frames at the end (see FrameStats).
    static bool frameStats();
    static void setFrameStats(bool on);
};

} // namespace engine
