// sndsynth: renders one sound description to a WAV file for the game.
//
//   sndsynth DESCRIPTION.snd OUT.wav
//
// 44.1 kHz, 16-bit, stereo. The description format is in assets/sound/README.md.
// Exit status 0 on success, 1 on a description fault (printed with its line), 2 on I/O.
#include "tools/sound/SoundParser.h"
#include "tools/sound/Synth.h"
#include "tools/sound/WavFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sndsynth DESCRIPTION.snd OUT.wav\n");
        return 2;
    }
    sndsynth::Sound sound;
    std::string error;
    sndsynth::SoundParser parser;
    if (!parser.parseFile(argv[1], sound, error)) {
        std::fprintf(stderr, "sndsynth: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    if (!sndsynth::WavFile::write(out, sndsynth::Synth::render(sound), 2, sndsynth::Synth::RATE)) {
        std::fprintf(stderr, "sndsynth: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
