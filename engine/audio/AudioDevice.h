// What the audio engine needs of a sound output: decoded sounds kept by
// handle, and voices (one playing instance of a sound) named by the engine's
// audio id. Every call and every end report happens on the main thread; a
// device whose platform reports from another thread hops over by itself.
// A voice the engine stops is simply gone; only voices that end without being
// asked (played out, or dropped by the platform) are reported.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class VoiceState { Stopped, Playing, Paused, Error };

class AudioDevice {
public:
    // completed: the voice played to its end (not looping); false when the
    // platform dropped it.
    using EndHandler = std::function<void(int voice, bool completed)>;

    virtual ~AudioDevice() = default;

    virtual const char* name() const = 0;

    // Decodes the file at path (name is the asset name, for logs and records).
    // Returns a sound handle >= 0, or -1 when the file cannot be played.
    virtual int load(const std::string& path, const std::string& name) = 0;
    virtual void unload(int sound) = 0;
    // Seconds; negative when unknown.
    virtual double duration(int sound) const = 0;

    // Starts a voice of a loaded sound under the given id (never reused).
    virtual bool play(int voice, int sound, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual void pause(int voice) = 0;
    virtual void resume(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setLoop(int voice, bool loop) = 0;
    virtual VoiceState state(int voice) const = 0;

    virtual void setEndHandler(EndHandler handler) = 0;
    // Once a frame, on the main thread: lets the device notice ended voices.
    virtual void update() = 0;
};

} // namespace engine
