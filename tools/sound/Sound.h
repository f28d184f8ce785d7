// The parsed form of one sound description: instruments, tracks and the notes
// they play, in beats. SoundParser builds it from text, Synth renders it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sndsynth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Oscillator {
    Wave wave = Wave::Sine;
    double level = 1.0;
    double semitones = 0.0; // offset from the played note
    double cents = 0.0;     // fine detune, for chorus-like thickness
};

struct Instrument {
    std::vector<Oscillator> oscillators;
    double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.2; // seconds, level
    double lowpass = 0.0, lowpassQ = 0.707;                           // 0 = off
    double highpass = 0.0, highpassQ = 0.707;
    double vibratoRate = 0.0, vibratoDepth = 0.0; // Hz, semitones
    double glide = 0.0;                           // semitones reached at the end of the held note
    double drop = 0.0, dropTime = 0.05;           // starts this many semitones up, falls back exponentially
    double gate = 1.0;                            // share of the written length that is held
    int pitch = 60;                               // note used by hit patterns
};

struct Track {
    std::string name;
    std::string instrument;
    double volume = 1.0;
    double pan = 0.0;    // -1 left .. 1 right
    double send = 0.0;   // share sent to the echo
    double cursor = 0.0; // beats written so far
};

struct Note {
    double start = 0.0;  // beats
    double length = 0.0; // beats
    int key = 60;        // MIDI note number, C4 = 60
    double velocity = 1.0;
    int track = 0;
};

struct Sound {
    double tempo = 120.0; // beats per minute
    int meter = 4;        // beats per bar
    int bars = 0;         // > 0: a loop of exactly this many bars
    double seconds = 0.0; // one-shot length when not a loop
    double peak = -1.0;   // normalised peak; < 0 picks the default for the kind
    double drive = 0.0;   // soft saturation after normalising, 0 = off
    double echoBeats = 0.0, echoFeedback = 0.0;
    std::map<std::string, Instrument> instruments;
    std::vector<Track> tracks;
    std::vector<Note> notes;

    bool loop() const { return bars > 0; }
    double beatSeconds() const { return 60.0 / tempo; }
    double lengthSeconds() const { return loop() ? bars * meter * beatSeconds() : seconds; }
};

} // namespace sndsynth
