// A picture a test wrote itself, read from its path. The engine's own loader
// takes only names inside the asset folders, so files of a test's scratch
// directory are read here and decoded.
#pragma once

#include "engine/render/ImageIO.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

inline std::optional<engine::Image> loadImageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::ImageIO::decode(bytes);
}

} // namespace testsupport
