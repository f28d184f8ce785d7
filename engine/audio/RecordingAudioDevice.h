// The silent device for headless runs, tests and machines without a sound
// card. It plays nothing, but keeps every voice's position on the engine
// clock, ends non-looping voices after their sound's length, and records
// every call so that a script can dump what the game asked to hear.
// Tests drive the platform's failures through it (forceError, forceStop).
#pragma once

#include "engine/audio/AudioDevice.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class RecordingAudioDevice : public AudioDevice {
public:
    struct Call {
        double t = 0; // engine monotonic seconds
        std::string call;
        std::vector<std::string> args;
    };

    // Length used when a file's own length cannot be read.
    static constexpr double DEFAULT_DURATION = 1.0;

    explicit RecordingAudioDevice(bool recording = true) : recording_(recording) {}

    const char* name() const override { return "recording"; }
    int load(const std::string& path, const std::string& name) override;
    void unload(int sound) override;
    double duration(int sound) const override;
    bool play(int voice, int sound, bool loop, float volume) override;
    void stop(int voice) override;
    void pause(int voice) override;
    void resume(int voice) override;
    void setVolume(int voice, float volume) override;
    void setLoop(int voice, bool loop) override;
    VoiceState state(int voice) const override;
    void setEndHandler(EndHandler handler) override { endHandler_ = std::move(handler); }
    void update() override;

    // Overrides the length of an asset (by name), for sounds loaded after.
    void setDuration(const std::string& name, double seconds) { durations_[name] = seconds; }
    // Makes an asset (by name) fail to load, as a damaged file would.
    void setUnplayable(const std::string& name) { unplayable_[name] = true; }
    // The platform's player fails: the voice stays, in the error state.
    void forceError(int voice);
    // The platform drops the voice without finishing it.
    void forceStop(int voice);

    // Seconds into the sound (wrapped for loops); negative for no voice.
    double position(int voice) const;
    float volume(int voice) const;

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // Length of a WAV or MP3 file from its headers; nullopt when unreadable.
    static std::optional<double> probeDuration(const std::string& path);

private:
    struct Sound {
        std::string name;
        double duration = DEFAULT_DURATION;
    };
    struct Voice {
        int sound = -1;
        bool loop = false;
        float volume = 1.0f;
        VoiceState state = VoiceState::Playing;
        double played = 0;   // seconds played before the current run
        double runStart = 0; // clock reading when the current run began
    };

    void record(const std::string& call, std::vector<std::string> args);
    double elapsed(const Voice& v) const;
    const Voice* find(int voice) const;
    Voice* find(int voice);

    bool recording_;
    int nextSound_ = 0;
    std::map<int, Sound> sounds_;
    std::map<int, Voice> voices_;
    std::map<std::string, double> durations_;
    std::map<std::string, bool> unplayable_;
    std::vector<Call> calls_;
    EndHandler endHandler_;
};

} // namespace engine
