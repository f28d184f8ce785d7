// Reads a sound description (the format is documented in assets/sound/README.md)
// into a Sound. Errors name the file and line; nothing is thrown.
#pragma once

#include "tools/sound/Sound.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sndsynth {

class SoundParser {
public:
    // Parses the file (and what it includes) into `out`; false with `error` set on a fault.
    bool parseFile(const std::filesystem::path& path, Sound& out, std::string& error);

private:
    struct Chord {
        double start = 0.0, length = 0.0;
        int root = 0; // pitch class
        std::vector<int> intervals;
    };

    bool parseLines(const std::filesystem::path& path, int depth);
    bool line(const std::vector<std::string>& words, const std::filesystem::path& path, int depth);
    bool instrumentLine(const std::vector<std::string>& words);
    bool trackLine(const std::vector<std::string>& words);
    bool notesLine(const std::vector<std::string>& words);
    bool chordsLine(const std::vector<std::string>& words);
    bool arpLine(const std::vector<std::string>& words, bool block);
    bool hitsLine(const std::vector<std::string>& words);
    bool finish();
    bool fail(const std::string& message);
    Track* currentTrack();
    void addNote(double start, double length, int key, double velocity);

    Sound* sound_ = nullptr;
    std::string* error_ = nullptr;
    std::string where_;
    Instrument* instrument_ = nullptr; // inside an instrument block
    int key_ = 0;                      // transposition of every note, semitones
    double duration_ = 1.0;            // last written duration, beats
    std::vector<Chord> chords_;
    double chordsEnd_ = 0.0;
};

} // namespace sndsynth
