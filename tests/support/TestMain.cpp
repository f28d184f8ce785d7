// Every test runs on the virtual clock, quietly, with SDL's dummy drivers.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Clock::instance().useVirtual(1767225600.0); // 2026-01-01 00:00 UTC
    engine::Log::setMinLevel(engine::LogLevel::Error);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
