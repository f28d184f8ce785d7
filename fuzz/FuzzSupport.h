// Shared set-up of the fuzz targets: the readers log every rejected input,
// which would drown the fuzzer's own output and slow it down.
#pragma once

#include "engine/base/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline void quietLog()
{
    engine::Log::setSink([](engine::LogLevel, const std::string&, const std::string&) {});
}

inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
