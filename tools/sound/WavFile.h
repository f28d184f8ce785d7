// Writes 16-bit PCM WAV files, the synthesiser's output handed to the MP3 encoder.
#pragma once

#include <filesystem>
#include <vector>

namespace sndsynth {

class WavFile {
public:
    // Interleaved samples in -1..1; false when the file cannot be written.
    static bool write(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
                      int rate);
};

} // namespace sndsynth
