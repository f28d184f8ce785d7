#include "engine/backend/RunOptions.h"

namespace engine {

namespace {
std::optional<uint64_t> seedValue;
bool headlessRun = false;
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

} // namespace engine
