/*
 * Keeps a record of each live voice and a cache of loaded sounds in one shared state, and passes
 * the work on to the device. play2d finds or loads the sound, takes a new id and records the voice
 * once the device accepts it. The record goes away through stop or through onVoiceEnded, and from
 * then on the id counts as unknown. Sounds are unloaded only after the voices using them have
 * stopped.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace engine {

namespace {

struct Voice {
    std::string file;
    bool loop = false;
    float volume = 1.0f;
    AudioEngine::FinishCallback onFinish;
};

// Sound handles in cache belong to the current device and must not outlive it. nextId only grows,
// even across a device change, so an old id cannot name a new voice.
struct EngineState {
    std::unique_ptr<AudioDevice> device;
    std::map<std::string, int> cache; // asset name -> device sound
    std::map<int, Voice> voices;      // audio id -> what it plays
    std::set<std::string> reportedBroken;
    int nextId = 0;
};

EngineState& state()
{
    static EngineState s;
    return s;
}

const char* const TAG = "audio";

// Handles voices that ended by themselves. The record is moved out and erased before the callback
// is posted, so by the time the callback runs getState reads ERROR for this id. An id already
// stopped is ignored.
void onVoiceEnded(int id, bool completed)
{
    auto& voices = state().voices;
    auto it = voices.find(id);
    if (it == voices.end()) return;
    Voice v = std::move(it->second);
    voices.erase(it);
    if (completed && v.onFinish)
        MainQueue::instance().post([cb = std::move(v.onFinish), id, file = v.file] { cb(id, file); });
}

// Creates the silent device on first need, so callers can use the result without a null check.
AudioDevice& device()
{
    EngineState& s = state();
    if (!s.device) {
        Log::info(TAG, "no audio device installed; sound is silent");
        s.device = std::make_unique<RecordingAudioDevice>(false);
        s.device->setEndHandler(onVoiceEnded);
    }
    return *s.device;
}

// The device sound for a file, loading it on first use; -1 when the file is
// missing (logged as a missing asset) or cannot be decoded (logged once).
int soundFor(const std::string& file)
{
    EngineState& s = state();
    if (auto it = s.cache.find(file); it != s.cache.end()) return it->second;
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        Log::missingAsset(file);
        return -1;
    }
    const int sound = device().load(path, file);
    if (sound < 0) {
        // insert reports true only the first time, which limits the warning to one per file. The
        // failure itself is not cached, so the next request tries to load again.
        if (s.reportedBroken.insert(file).second) Log::warn(TAG, "cannot play " + file);
        return -1;
    }
    s.cache[file] = sound;
    return sound;
}

Voice* find(int id)
{
    auto& voices = state().voices;
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

// A copy of the ids, because stop erases from voices and would break a loop running over the map
// itself.
std::vector<int> liveIds()
{
    std::vector<int> ids;
    for (const auto& [id, v] : state().voices)
        ids.push_back(id);
    return ids;
}

} // namespace

int AudioEngine::play2d(const std::string& file, bool loop, float volume)
{
    const int sound = soundFor(file);
    if (sound < 0) return INVALID_AUDIO_ID;
    volume = std::clamp(volume, 0.0f, 1.0f);
    EngineState& s = state();
    // The id is used up even when the device refuses the voice.
    const int id = s.nextId++;
    if (!device().play(id, sound, loop, volume)) {
        Log::warn(TAG, "no voice free for " + file);
        return INVALID_AUDIO_ID;
    }
    s.voices[id] = Voice{file, loop, volume, {}};
    return id;
}

void AudioEngine::stop(int id)
{
    if (!find(id)) return;
    // Erased before the device is told, so an end report for this id finds no record and no finish
    // callback is posted.
    state().voices.erase(id);
    device().stop(id);
}

void AudioEngine::stopAll()
{
    for (int id : liveIds())
        stop(id);
}

void AudioEngine::pause(int id)
{
    if (find(id)) device().pause(id);
}

void AudioEngine::pauseAll()
{
    for (int id : liveIds())
        pause(id);
}

void AudioEngine::resume(int id)
{
    if (find(id)) device().resume(id);
}

void AudioEngine::resumeAll()
{
    for (int id : liveIds())
        resume(id);
}

void AudioEngine::setVolume(int id, float volume)
{
    Voice* v = find(id);
    if (!v) return;
    // The clamped value is stored, so after a request for 1.5 getVolume returns 1.
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    device().setVolume(id, v->volume);
}

float AudioEngine::getVolume(int id)
{
    const Voice* v = find(id);
    return v ? v->volume : 0.0f;
}

void AudioEngine::setLoop(int id, bool loop)
{
    Voice* v = find(id);
    if (!v || v->loop == loop) return;
    v->loop = loop;
    device().setLoop(id, loop);
}

bool AudioEngine::isLoop(int id)
{
    const Voice* v = find(id);
    return v && v->loop;
}

AudioState AudioEngine::getState(int id)
{
    if (!find(id)) return AudioState::ERROR;
    switch (device().state(id)) {
    case VoiceState::Playing: return AudioState::PLAYING;
    case VoiceState::Paused: return AudioState::PAUSED;
    // A voice the device has stopped but not yet reported also reads as ERROR.
    case VoiceState::Stopped:
    case VoiceState::Error: break;
    }
    return AudioState::ERROR;
}

float AudioEngine::getDuration(int id)
{
    const Voice* v = find(id);
    if (!v) return TIME_UNKNOWN;
    auto it = state().cache.find(v->file);
    if (it == state().cache.end()) return TIME_UNKNOWN;
    const double d = device().duration(it->second);
    return d < 0 ? TIME_UNKNOWN : float(d);
}

void AudioEngine::preload(const std::string& file, PreloadCallback callback)
{
    const bool ok = soundFor(file) >= 0;
    // Loading has already finished here; only the answer waits for the main queue.
    if (callback) MainQueue::instance().post([cb = std::move(callback), ok] { cb(ok); });
}

void AudioEngine::uncache(const std::string& file)
{
    EngineState& s = state();
    auto it = s.cache.find(file);
    if (it == s.cache.end()) return;
    // Voices go first, so none is still playing the sound when it is unloaded. stop changes only
    // voices, which leaves the cache iterator valid.
    for (int id : liveIds())
        if (s.voices.at(id).file == file) stop(id);
    const int sound = it->second;
    s.cache.erase(it);
    device().unload(sound);
}

void AudioEngine::uncacheAll()
{
    stopAll();
    EngineState& s = state();
    const auto cache = std::move(s.cache);
    // A moved-from map has no guaranteed content, so it is cleared explicitly.
    s.cache.clear();
    for (const auto& [file, sound] : cache)
        device().unload(sound);
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback)
{
    if (Voice* v = find(id)) v->onFinish = std::move(callback);
}

void AudioEngine::update()
{
    // Reads the pointer directly, so a frame without a device does not create the silent one.
    if (state().device) state().device->update();
}

void AudioEngine::end()
{
    EngineState& s = state();
    if (s.device) {
        uncacheAll();
        // Detached before the device is destroyed, so its teardown cannot report back into the
        // engine.
        s.device->setEndHandler({});
    }
    s.device.reset();
    s.voices.clear();
    s.cache.clear();
}

void AudioEngine::setDevice(std::unique_ptr<AudioDevice> next)
{
    // Has to run before the swap, so old voices and sounds are released on the device that made
    // them. Passing null is allowed: the silent device is then created at the next need.
    end();
    EngineState& s = state();
    s.device = std::move(next);
    if (s.device) s.device->setEndHandler(onVoiceEnded);
}

AudioDevice* AudioEngine::getDevice()
{
    return &device();
}

} // namespace engine
