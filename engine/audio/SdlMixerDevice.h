// The desktop's sound output over SDL_mixer. Every sound, music included,
// is decoded whole into a chunk and played on a mixer channel of its own, so
// several sounds play at once and each voice's state can be asked.
// The mixer reports ended channels on its own thread; the report only posts a
// check to the main queue, and the check (also run by update) compares our
// voices with the channels still playing.
// A long sound (music) is decoded on a loader thread of its own: its load
// returns at once, and a voice started before the decode is done waits,
// silent, and starts when it is (at the next update). Short sounds (the
// effects) decode on the spot, so a tap's sound is never late. A long sound
// no voice plays is let go when another long sound starts (a screen's music
// taking over from the last one's), and decoded again the same way if it is
// played again; its length stays known.
// When no sound output can be opened (no sound card, a build server) the
// device runs silently on the recording device instead: states and lengths
// still behave, nothing is heard. Only one mixer device is open at a time.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/RecordingAudioDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct Mix_Chunk;

namespace engine {

class SdlMixerDevice : public AudioDevice {
public:
    SdlMixerDevice();
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    // True when the mixer could not open and sound is silent.
    bool isSilent() const { return silent_ != nullptr; }
    // Bytes of decoded sound held now.
    size_t decodedBytes() const;

    const char* name() const override { return silent_ ? "sdl-mixer (silent)" : "sdl-mixer"; }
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
    void setEndHandler(EndHandler handler) override;
    void update() override;

private:
    // A chunk on its way from the loader thread.
    struct PendingChunk {
        std::string path;
        std::atomic<bool> ready{false};
        Mix_Chunk* chunk = nullptr; // set by the loader before `ready`; freed here unless taken
        std::mutex mutex;
        std::condition_variable done;
        ~PendingChunk();
    };
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        double duration = 0;
        std::shared_ptr<PendingChunk> pending;
        bool failed = false; // the loader could not decode it
        std::string path;    // a long sound's file, decoded on the loader thread
    };
    struct Voice {
        int sound = -1;
        int channel = -1;
        bool loop = false;         // what the game wants now
        bool channelLoops = false; // what the channel was told
        bool paused = false;
        float volume = 1.0f;
        uint64_t playedMs = 0; // before the current run
        uint64_t runStartMs = 0;
        bool waiting = false; // its sound is still decoding: no channel yet
    };

    static void channelDone(int channel);
    bool openMixer();
    int freeChannel();
    bool startOnChannel(Voice& v, int loops);
    uint64_t elapsedMs(const Voice& v) const;
    void reconcile();
    // Takes a decoded chunk that has come; false while it is still on its way
    // (with `wait`, waits for it).
    bool settle(Sound& s, bool wait = false);
    void runLoader();
    void decodeAhead(Sound& s);
    // Frees the long sounds no voice plays, but `keep`.
    void letGoOfIdleLongSounds(int keep);

    std::unique_ptr<RecordingAudioDevice> silent_;
    int nextSound_ = 0;
    std::map<int, Sound> sounds_;
    std::map<int, Voice> voices_;
    EndHandler endHandler_;
    int bytesPerSecond_ = 0;
    bool sdlAudio_ = false;
    bool mixerOpen_ = false;
    bool mixInit_ = false;

    std::mutex loaderMutex_;
    std::condition_variable loaderWake_;
    std::deque<std::shared_ptr<PendingChunk>> loads_;
    bool loaderStopping_ = false;
    std::thread loader_;
};

} // namespace engine
