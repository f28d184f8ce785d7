// Renders a Sound to 44.1 kHz stereo samples. A loop is exactly its bars long:
// whatever rings past the end (releases, echoes) is folded back onto the start,
// so the last sample runs smoothly into the first. A one-shot is cut at its
// length with a short fade. The result is normalised to the sound's peak.
#pragma once

#include "tools/sound/Sound.h"

#include <vector>

namespace sndsynth {

class Synth {
public:
    static constexpr int RATE = 44100;

    // Interleaved left/right samples in -1..1.
    static std::vector<float> render(const Sound& sound);

private:
    static void renderNote(const Sound& sound, const Note& note, unsigned seed, std::vector<float>& out,
                           std::vector<float>& sendBus);
    static void applyEcho(const Sound& sound, const std::vector<float>& send, std::vector<float>& out);
    static void finishLevels(const Sound& sound, std::vector<float>& out);
};

} // namespace sndsynth
