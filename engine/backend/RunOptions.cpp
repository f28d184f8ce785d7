/*
 * Process-wide values behind static getters and setters, stored exactly as given; until they are
 * set there is no seed, the run is not headless, the renderer name is empty and frame figures are
 * off.
 */
#include "engine/backend/RunOptions.h"

namespace engine {

namespace {
std::optional<uint64_t> seedValue;
bool headlessRun = false;
std::string rendererName;
bool frameStatsOn = false;
} // namespace

std::optional<uint64_t> RunOptions::seed()
{
    return seedValue;
}
void RunOptions::setSeed(std::optional<uint64_t> seed)
{
    seedValue = seed;
}
bool RunOptions::isHeadless()
{
    return headlessRun;
}
void RunOptions::setHeadless(bool headless)
{
    headlessRun = headless;
}

const std::string& RunOptions::renderer()
{
    return rendererName;
}
void RunOptions::setRenderer(const std::string& renderer)
{
    rendererName = renderer;
}

bool RunOptions::frameStats()
{
    return frameStatsOn;
}
void RunOptions::setFrameStats(bool on)
{
    frameStatsOn = on;
}

} // namespace engine
