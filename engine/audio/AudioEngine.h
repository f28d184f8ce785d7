// The game's sound player: plays asset files by name and hands back an id
// per playing sound, through which the sound is stopped, paused, resumed and
// turned up or down, and its state read. Decoded files are cached by name
// until uncached. The output is an AudioDevice that the backend installs
// (SDL_mixer on the desktop, the silent recording device headless).
//
// An id is never reused. An id that is unknown, stopped, played out or that
// the platform dropped reads ERROR, which is how the game notices that its
// music needs restarting. All calls and callbacks are on the main thread;
// callbacks arrive through the main queue, never inside the call that
// caused them. Files are decoded when first played or preloaded, so a new
// id is PLAYING at once (INITIALIZING is never seen today).
#pragma once

#include "engine/audio/AudioDevice.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;

    using FinishCallback = std::function<void(int id, const std::string& file)>;
    using PreloadCallback = std::function<void(bool ok)>;

    // Returns the new id, or INVALID_AUDIO_ID when the file is missing or
    // cannot be played. The volume is clamped to 0..1.
    static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);

    static void stop(int id);
    static void stopAll();
    static void pause(int id);
    static void pauseAll();
    static void resume(int id);
    static void resumeAll();

    static void setVolume(int id, float volume);
    // 0 for an unknown id.
    static float getVolume(int id);
    static void setLoop(int id, bool loop);
    static bool isLoop(int id);
    static AudioState getState(int id);
    // Seconds, or TIME_UNKNOWN.
    static float getDuration(int id);

    // Decodes a file ahead of its first play; the callback (may be empty)
    // gets whether it worked.
    static void preload(const std::string& file, PreloadCallback callback = {});
    // Stops the sounds playing the file and drops it from the cache.
    static void uncache(const std::string& file);
    static void uncacheAll();

    // Called once when a non-looping sound plays to its end (not when it is
    // stopped or dropped).
    static void setFinishCallback(int id, FinishCallback callback);

    // Once a frame, before the main queue is drained.
    static void update();

    // Stops everything, empties the cache and releases the device.
    static void end();

    // Installs the output; the sounds of the previous device are dropped.
    static void setDevice(std::unique_ptr<AudioDevice> device);
    // The output in use; a silent recording device when none was installed.
    static AudioDevice* getDevice();
};

} // namespace engine
