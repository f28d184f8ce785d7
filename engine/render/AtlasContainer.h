// Our atlas picture file (".pvr.ccz"): the RGBA pixels of one atlas,
// compressed and enciphered so that the shipped pictures are not plain PNGs.
// This is content protection, not security.
//
// Layout, all integers little-endian:
//   offset  size  field
//        0     4  magic "AVAT"
//        4     2  version (1)
//        6     2  flags (0)
//        8     4  width in pixels
//       12     4  height in pixels
//       16     4  payload length in bytes (exactly the rest of the file)
//       20     4  CRC-32 (zlib) of the plain pixels, width * height * 4 bytes
//       24     n  payload: the pixels (straight RGBA, rows top to bottom)
//                 compressed with zlib, then XORed with a keystream
//
// The keystream is xoshiro128** seeded from the 128-bit key (four 32-bit
// parts) mixed with width and height. A wrong key gives garbage that does not
// inflate or fails the CRC, so it is reported as an unreadable file.
// The key is a build setting handed over before the first atlas loads; it is
// never logged.
#pragma once

#include "engine/render/Image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AtlasContainer {
public:
    using Key = std::array<uint32_t, 4>;

    static constexpr uint32_t VERSION = 1;
    static constexpr size_t HEADER_BYTES = 24;
    // Largest atlas we accept: a guard against damaged headers.
    static constexpr int MAX_SIDE = 16384;
    static constexpr size_t MAX_PIXEL_BYTES = size_t(256) * 1024 * 1024;

    // The process-wide key used by decode(bytes); parts 0..3.
    static void setKeyPart(int index, uint32_t part);
    static Key key();

    // Whether the bytes start like one of our atlas files.
    static bool looksLikeContainer(const uint8_t* data, size_t size);

    static std::vector<uint8_t> encode(const Image& image, const Key& key);
    // nullopt for a damaged file or a wrong key; `whyNot` says which (never the key).
    static std::optional<Image> decode(const std::vector<uint8_t>& bytes, std::string* whyNot = nullptr);
    static std::optional<Image> decode(const uint8_t* data, size_t size, const Key& key,
                                       std::string* whyNot = nullptr);
    // The atlas's size without decoding it: an Image with no pixels. The
    // header is checked as decode() checks it, and the payload's first bytes
    // must decipher and begin to inflate (so a wrong key is told at once);
    // damage further in shows only when the pixels are decoded.
    static std::optional<Image> readSize(const std::vector<uint8_t>& bytes, std::string* whyNot = nullptr);
    static std::optional<Image> readSize(const uint8_t* data, size_t size, const Key& key,
                                         std::string* whyNot = nullptr);

private:
    static std::optional<Image> checkHeader(const uint8_t* data, size_t size, std::string* whyNot);
};

} // namespace engine
