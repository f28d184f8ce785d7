/*
 * Plays sounds on SDL_mixer channels and keeps its own table of voices, which reconcile() compares
 * with the mixer to find out what has ended. load() decodes a short file at once or queues a
 * PendingChunk for runLoader(); settle() then moves the finished chunk into its Sound. play() and
 * reconcile() both start voices through startOnChannel(). sounds_ and voices_ have no lock, so the
 * calls belong on the main thread; the loader shares only the queue, the stop flag and the
 * PendingChunks. When the mixer did not open, loading and playing calls go to silent_.
 */
#include "engine/audio/SdlMixerDevice.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace engine {

namespace {

const char* const TAG = "audio";
constexpr int CHANNELS = 32;
constexpr int MAX_CHANNELS = 256;
// Files larger than this (music, about 30 s of MP3) decode on the loader thread.
constexpr long long DECODE_AHEAD_BYTES = 128 * 1024;

// The open device, for the checks the mixer thread posts. Main thread only.
SdlMixerDevice* openDevice = nullptr;

int mixVolume(float v)
{
    return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

SdlMixerDevice::SdlMixerDevice()
{
    // A failure halfway leaves the flags of the steps that did succeed, and the destructor undoes
    // just those. The warning is given once per process, however many devices fall back.
    if (!openMixer()) {
        static bool told = false;
        if (!told) Log::warn(TAG, std::string("no sound output (") + SDL_GetError() + "); sound is silent");
        told = true;
        silent_ = std::make_unique<RecordingAudioDevice>(false);
    }
}

// Each flag is set as its step is taken, so the destructor knows what to close. A second device
// fails at the first check with no flag set, and so leaves the first one's mixer alone when it is
// destroyed.
bool SdlMixerDevice::openMixer()
{
    if (openDevice) {
        SDL_SetError("the mixer is already in use");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    sdlAudio_ = true;
    mixInit_ = true;
    // Missing MP3 support is only a warning: the mixer still opens and can play the formats it
    // does know.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) Log::warn(TAG, "this SDL_mixer cannot decode MP3");
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    mixerOpen_ = true;

    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The mixer may have opened with another format than asked for, and chunks are converted to
    // the real one. Lengths therefore come from the queried figures: 44100 Hz, 2 channels and 16
    // bits make 176400 bytes a second.
    Mix_QuerySpec(&freq, &format, &channels);
    bytesPerSecond_ = freq * channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    Mix_AllocateChannels(CHANNELS);
    openDevice = this;
    Mix_ChannelFinished(&SdlMixerDevice::channelDone);
    return true;
}

// Runs when the last owner lets go, be it the Sound, the queue or the loader. settle() nulls the
// pointer when it takes the chunk, so the chunk is not freed twice.
SdlMixerDevice::PendingChunk::~PendingChunk()
{
    if (chunk) Mix_FreeChunk(chunk);
}

void SdlMixerDevice::runLoader()
{
    for (;;) {
        std::shared_ptr<PendingChunk> job;
        {
            std::unique_lock<std::mutex> lock(loaderMutex_);
            loaderWake_.wait(lock, [&] { return loaderStopping_ || !loads_.empty(); });
            // Stopping comes before the queue: jobs not yet begun are dropped undecoded.
            if (loaderStopping_) return;
            job = std::move(loads_.front());
            loads_.pop_front();
        }
        // Decoding happens with no lock held, so the main thread can queue more sounds meanwhile.
        // A failure gives null, which is still handed over as a result.
        Mix_Chunk* chunk = Mix_LoadWAV(job->path.c_str());
        {
            // The flag is set under the job's mutex so that a thread in settle() cannot check it,
            // miss the notify and then sleep for good.
            std::lock_guard<std::mutex> lock(job->mutex);
            job->chunk = chunk;
            job->ready.store(true, std::memory_order_release);
        }
        job->done.notify_all();
        // Voices waiting for it start at the next update.
    }
}

// True means there is nothing left to wait for, not that the sound can be played: callers look at
// `failed` too. The acquire load pairs with the loader's release store, which makes the chunk
// pointer visible here.
bool SdlMixerDevice::settle(Sound& s, bool wait)
{
    if (!s.pending) return true;
    if (wait) {
        std::unique_lock<std::mutex> lock(s.pending->mutex);
        s.pending->done.wait(lock, [&] { return s.pending->ready.load(std::memory_order_acquire); });
    }
    if (!s.pending->ready.load(std::memory_order_acquire)) return false;
    s.chunk = s.pending->chunk;
    // Ownership passes to the Sound; otherwise the reset below would free the chunk it has just
    // taken.
    s.pending->chunk = nullptr;
    s.failed = !s.chunk;
    if (s.failed) Log::debug(TAG, s.pending->path + ": cannot be decoded");
    s.pending.reset();
    s.duration = s.chunk && bytesPerSecond_ > 0 ? double(s.chunk->alen) / bytesPerSecond_ : -1.0;
    return true;
}

// The order matters: the loader is joined first, waiting out a decode in progress, then the
// channels are halted, then their chunks are freed, and only then is the mixer closed.
SdlMixerDevice::~SdlMixerDevice()
{
    {
        std::lock_guard<std::mutex> lock(loaderMutex_);
        loaderStopping_ = true;
    }
    loaderWake_.notify_all();
    if (loader_.joinable()) loader_.join();
    if (mixerOpen_) {
        // The callback goes before the halt, so halting posts no more checks. Checks already
        // posted find openDevice null, or another device, when they run.
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        for (auto& [id, s] : sounds_) {
            if (s.chunk) Mix_FreeChunk(s.chunk);
            s.pending.reset(); // frees what the loader decoded
        }
        loads_.clear();
        Mix_CloseAudio();
    }
    if (openDevice == this) openDevice = nullptr;
    if (mixInit_) Mix_Quit();
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Mixer thread (or inside Mix_HaltChannel): touch nothing of ours here.
void SdlMixerDevice::channelDone(int)
{
    // The task captures no device and looks openDevice up when it runs, since the device may be
    // gone by then.
    MainQueue::instance().post([] {
        if (openDevice) openDevice->reconcile();
    });
}

void SdlMixerDevice::setEndHandler(EndHandler handler)
{
    if (silent_) silent_->setEndHandler(handler);
    endHandler_ = std::move(handler);
}

int SdlMixerDevice::load(const std::string& path, const std::string& name)
{
    if (silent_) return silent_->load(path, name);
    struct stat st {};
    // A file of exactly 131072 bytes still decodes here. A missing file also falls through, and
    // fails in Mix_LoadWAV with -1; a long file that cannot be decoded gets a handle all the same
    // and shows its failure later.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > DECODE_AHEAD_BYTES) {
        Sound s;
        s.path = path;
        s.duration = -1.0; // known once decoded
        decodeAhead(s);
        const int handle = nextSound_++;
        sounds_[handle] = std::move(s);
        return handle;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        Log::debug(TAG, name + ": " + Mix_GetError());
        return -1;
    }
    // The path stays empty, which marks the sound as short: it is not let go of when idle.
    Sound s;
    s.chunk = chunk;
    s.duration = bytesPerSecond_ > 0 ? double(chunk->alen) / bytesPerSecond_ : -1.0;
    const int handle = nextSound_++;
    sounds_[handle] = s;
    return handle;
}

// The queue and the Sound share the job, so the Sound may be moved or erased while the loader
// works on it. The thread starts with the first long sound and then sleeps between jobs until the
// destructor.
void SdlMixerDevice::decodeAhead(Sound& s)
{
    s.pending = std::make_shared<PendingChunk>();
    s.pending->path = s.path;
    {
        std::lock_guard<std::mutex> lock(loaderMutex_);
        loads_.push_back(s.pending);
        if (!loader_.joinable()) loader_ = std::thread([this] { runLoader(); });
    }
    loaderWake_.notify_one();
}

void SdlMixerDevice::letGoOfIdleLongSounds(int keep)
{
    for (auto& [id, s] : sounds_) {
        // Sounds still decoding have no chunk yet and are passed over. `keep` is needed because
        // play() calls this before the new voice is in voices_, when its sound would look idle.
        if (id == keep || s.path.empty() || !s.chunk) continue;
        const bool played = std::any_of(voices_.begin(), voices_.end(),
                                        [id = id](const auto& kv) { return kv.second.sound == id; });
        if (played) continue;
        Mix_FreeChunk(s.chunk);
        s.chunk = nullptr;
    }
}

// Chunks the loader has finished but settle() has not yet taken are not counted.
size_t SdlMixerDevice::decodedBytes() const
{
    size_t bytes = 0;
    for (const auto& [id, s] : sounds_)
        if (s.chunk) bytes += s.chunk->alen;
    return bytes;
}

void SdlMixerDevice::unload(int sound)
{
    if (silent_) return silent_->unload(sound);
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    // A chunk must not be freed while a channel still reads it.
    std::vector<int> users;
    // The ids are gathered first because stop() erases from voices_, which would upset a loop over
    // it.
    for (const auto& [id, v] : voices_)
        if (v.sound == sound) users.push_back(id);
    for (int id : users)
        stop(id);
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    sounds_.erase(it); // a chunk still on its way is freed when the loader lets go of it
}

double SdlMixerDevice::duration(int sound) const
{
    if (silent_) return silent_->duration(sound);
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return -1.0;
    // The length is known once decoded: asked for (never while a screen is
    // built), it waits for the decode.
    const_cast<SdlMixerDevice*>(this)->settle(const_cast<Sound&>(it->second), true);
    return it->second.duration;
}

// Doubles the channels when none is free, 32 to 64, 128 and 256, and then gives -1. A channel that
// has gone quiet but still belongs to a voice is not handed out: the old voice would take the new
// sound for its own and seem to play on.
int SdlMixerDevice::freeChannel()
{
    int total = Mix_AllocateChannels(-1);
    for (;;) {
        for (int c = 0; c < total; ++c) {
            const bool ours = std::any_of(voices_.begin(), voices_.end(),
                                          [c](const auto& kv) { return kv.second.channel == c; });
            if (!ours && !Mix_Playing(c)) return c;
        }
        if (total >= MAX_CHANNELS) return -1;
        total = Mix_AllocateChannels(std::min(total * 2, MAX_CHANNELS));
    }
}

// The sound must have its chunk already. `loops` is -1 for endless and 0 for one pass; on failure
// the voice keeps its old channel fields.
bool SdlMixerDevice::startOnChannel(Voice& v, int loops)
{
    const int channel = freeChannel();
    if (channel < 0) return false;
    // The volume goes on the channel before the sound starts, so no loud blip.
    Mix_Volume(channel, mixVolume(v.volume));
    if (Mix_PlayChannel(channel, sounds_.at(v.sound).chunk, loops) < 0) {
        Log::debug(TAG, std::string("play: ") + Mix_GetError());
        return false;
    }
    v.channel = channel;
    v.channelLoops = loops != 0;
    v.runStartMs = SDL_GetTicks64();
    // A voice can be paused while its sound is still decoding; the pause reaches the channel only
    // here.
    if (v.paused) Mix_Pause(channel);
    return true;
}

bool SdlMixerDevice::play(int voice, int sound, bool loop, float volume)
{
    if (silent_) return silent_->play(voice, sound, loop, volume);
    auto found = sounds_.find(sound);
    if (found == sounds_.end()) return false;
    // Drops ended voices first, which frees their channels and lets their long sounds count as
    // idle. The end handler may thus be called from inside play().
    reconcile();
    Sound& s = found->second;
    if (!s.path.empty()) {
        letGoOfIdleLongSounds(sound);
        if (!s.chunk && !s.pending && !s.failed) decodeAhead(s); // let go of before: decoded again
    }
    Voice v;
    v.sound = sound;
    v.loop = loop;
    v.volume = volume;
    if (!settle(found->second)) {
        v.waiting = true; // starts when its sound has come
        voices_[voice] = v;
        // True although nothing is heard yet: should the decode fail, reconcile() reports the
        // voice to the end handler as not completed.
        return true;
    }
    if (found->second.failed || !startOnChannel(v, loop ? -1 : 0)) return false;
    voices_[voice] = v;
    return true;
}

// The voice is erased before the halt, so the check that the halt posts finds no voice to report:
// a stop does not reach the end handler.
void SdlMixerDevice::stop(int voice)
{
    if (silent_) return silent_->stop(voice);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int channel = it->second.channel;
    const bool waiting = it->second.waiting;
    voices_.erase(it);
    if (!waiting) Mix_HaltChannel(channel); // -1 would halt every channel
}

void SdlMixerDevice::pause(int voice)
{
    if (silent_) return silent_->pause(voice);
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused) return;
    it->second.paused = true;
    if (it->second.waiting) return;
    it->second.playedMs = elapsedMs(it->second);
    Mix_Pause(it->second.channel);
}

void SdlMixerDevice::resume(int voice)
{
    if (silent_) return silent_->resume(voice);
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.paused) return;
    it->second.paused = false;
    if (it->second.waiting) return;
    it->second.runStartMs = SDL_GetTicks64();
    Mix_Resume(it->second.channel);
}

void SdlMixerDevice::setVolume(int voice, float volume)
{
    if (silent_) return silent_->setVolume(voice, volume);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    // A waiting voice has no channel; startOnChannel() applies the stored volume later.
    if (!it->second.waiting) Mix_Volume(it->second.channel, mixVolume(volume));
}

void SdlMixerDevice::setLoop(int voice, bool loop)
{
    if (silent_) return silent_->setLoop(voice, loop);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.loop = loop;
    if (v.waiting) return; // starts with the loop it has then
    if (!loop && v.channelLoops) {
        // The channel cannot be told to stop looping; let it run out at the
        // end of the current pass instead.
        const auto length = uint64_t(sounds_.at(v.sound).duration * 1000.0);
        // A length that truncates to 0 ms would divide by zero below. With 30000 ms of sound and
        // 75000 ms elapsed, the voice is 15000 ms into its pass and expires after another 15000.
        if (length > 0) {
            const uint64_t into = elapsedMs(v) % length;
            Mix_ExpireChannel(v.channel, int(length - into));
            v.channelLoops = false;
        }
    }
    // Turning a loop on takes effect when the current pass ends (reconcile).
}

VoiceState SdlMixerDevice::state(int voice) const
{
    if (silent_) return silent_->state(voice);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return VoiceState::Stopped;
    // Mix_Playing stays true for a paused channel, so a paused voice is not mistaken for an ended
    // one. A waiting voice counts as playing.
    if (!it->second.waiting && !Mix_Playing(it->second.channel)) return VoiceState::Stopped;
    return it->second.paused ? VoiceState::Paused : VoiceState::Playing;
}

void SdlMixerDevice::update()
{
    if (silent_) return silent_->update();
    reconcile();
}

uint64_t SdlMixerDevice::elapsedMs(const Voice& v) const
{
    return v.paused ? v.playedMs : v.playedMs + (SDL_GetTicks64() - v.runStartMs);
}

void SdlMixerDevice::reconcile()
{
    // Ended voices are gathered and reported after the loop, because the handler may start or stop
    // voices and so change the map being walked.
    std::vector<std::pair<int, bool>> ended;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (v.waiting) {
            Sound& s = sounds_.at(v.sound);
            if (!settle(s)) {
                ++it;
                continue;
            }
            v.waiting = false;
            if (!s.failed && startOnChannel(v, v.loop ? -1 : 0)) {
                ++it;
                continue;
            }
            ended.emplace_back(it->first, false); // could not start after all
            it = voices_.erase(it);
            continue;
        }
        if (Mix_Playing(v.channel)) {
            ++it;
            continue;
        }
        if (!v.channelLoops && v.loop) {
            // Looping was switched on during the last pass: go on from the top.
            v.playedMs = 0;
            if (startOnChannel(v, -1)) {
                ++it;
                continue;
            }
        }
        // A channel told to loop stops only when the output dropped it.
        ended.emplace_back(it->first, !v.channelLoops);
        it = voices_.erase(it);
    }
    if (endHandler_)
        for (auto [id, completed] : ended)
            endHandler_(id, completed);
}

} // namespace engine
