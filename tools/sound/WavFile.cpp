/*
 * Builds the header and the 16-bit samples in memory, then writes them to disk in one go.
 */
#include "tools/sound/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace sndsynth {

namespace {

// Low byte first, as WAV requires: 44100 in four bytes becomes 44 AC 00 00.
void put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

bool WavFile::write(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
                    int rate)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string bytes = "RIFF";
    // The size excludes the first 8 bytes, leaving 36 of the 44-byte header plus the data.
    put(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(bytes, 16, 4);
    put(bytes, 1, 2); // PCM
    put(bytes, uint32_t(channels), 2);
    put(bytes, uint32_t(rate), 4);
    put(bytes, uint32_t(rate * channels * 2), 4);
    put(bytes, uint32_t(channels * 2), 2);
    put(bytes, 16, 2);
    bytes += "data";
    put(bytes, dataBytes, 4);
    bytes.reserve(bytes.size() + dataBytes);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put(bytes, uint32_t(int16_t(v)) & 0xFFFF, 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing here lets a late write error reach the result.
    return bool(out.flush());
}

} // namespace sndsynth
