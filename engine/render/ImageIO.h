// Picture files in and out: PNG and JPEG decoded into straight RGBA, and
// PNG / JPEG written for screenshots. Decoding from memory is safe on the
// texture loader thread.
#pragma once

#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ImageIO {
public:
    // PNG or JPEG bytes (the format is told by the content); nullopt when
    // they do not decode. `whyNot` gets the decoder's reason.
    static std::optional<Image> decode(const uint8_t* data, size_t size, std::string* whyNot = nullptr);
    static std::optional<Image> decode(const std::vector<uint8_t>& bytes, std::string* whyNot = nullptr)
    {
        return decode(bytes.data(), bytes.size(), whyNot);
    }
    // The size of a PNG from its header, without decoding it: an Image with
    // no pixels. nullopt for anything else (a JPEG, a damaged header, a side
    // over MAX_SIDE): the caller decodes the whole file instead.
    static constexpr int MAX_SIDE = 16384;
    static std::optional<Image> readSize(const uint8_t* data, size_t size);
    // An asset name (through the search paths) or an existing absolute path.
    static std::optional<Image> load(const std::string& nameOrPath, std::string* whyNot = nullptr);

    // Frees what the decoders keep for the calling thread (the reason of a
    // failed decode is held per thread). A thread of our own that decoded
    // calls it before it ends: the library frees it only for its own threads.
    static void releaseThreadState();

    // Writes a file at `path`; false (and logged) on failure.
    static bool savePNG(const Image& image, const std::string& path);
    static bool saveJPEG(const Image& image, const std::string& path, int quality = 90);
};

} // namespace engine
