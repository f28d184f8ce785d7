/*
 * Plays music and effects through the engine's static AudioEngine and remembers the ids needed to
 * control them later. The music state is bgmId with its name and loop flag; playBgm fills it,
 * clearBgm empties it, and the monitor scheduled in init compares it with the player's real state.
 * A single fade slot serves music and effects alike, and fadeIsBgm tells whether ending the fade
 * must also clear the music. Volume levels become factors in loadVolume, which changes the fields
 * but not sounds already playing.
 */
#include "game/frame/AudioEngineMN.h"

#include "engine/base/Log.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"

#include <algorithm>

using engine::AudioEngine;
using engine::AudioState;

namespace {

constexpr const char* kMonitorKey = "bgmErrorRestart";
constexpr const char* kFadeKey = "fadeStep";
constexpr int kFadeSteps = 10;

// A damaged state file can hold any level; the tables have three.
float volumeOf(const std::array<float, 3>& table, int level)
{
    // Out-of-range levels take the nearest end: 7 reads as level 2 and -1 as level 0, which is
    // silence.
    return table[static_cast<size_t>(std::clamp(level, 0, 2))];
}

} // namespace

engine::RefPtr<AudioEngineMN> AudioEngineMN::create()
{
    return engine::makeRef<AudioEngineMN>();
}

AudioEngineMN::AudioEngineMN() = default;

AudioEngineMN::~AudioEngineMN()
{
    // init entered the node by hand, so no parent will make it exit; the destructor has to balance
    // that call.
    if (isRunning()) onExit();
}

bool AudioEngineMN::init()
{
    if (!Node::init()) return false;
    // A node outside the scene graph is not entered by a parent, and its schedules would not run
    // without this.
    onEnter();
    schedule([this](float dt) { bgmErrorRestart(dt); }, BGM_MONITOR_INTERVAL, kMonitorKey);
    return true;
}

// --- music

void AudioEngineMN::playBGMCV(const std::string& name, bool loop)
{
    stopBgm();
    playBgm(name, loop, volumeBgm);
}

void AudioEngineMN::playBgm(const std::string& name, bool loop, float volume)
{
    if (bgmId != AudioEngine::INVALID_AUDIO_ID) {
        // The fade is dropped before its sound stops; otherwise its next step would work on a dead
        // id and finishFade would run for music already replaced.
        cancelBgmFade();
        AudioEngine::stop(bgmId);
        clearBgm();
    }
    bgmName = name;
    bgmLoop = loop;
    // A new piece starts with a full restart allowance, whatever the failures of the one before.
    bgmRestarts_ = 0;
    bgmHealthy_ = 0;
    startBgmVoice(volume);
}

void AudioEngineMN::startBgmVoice(float volume)
{
    // When play2d gives no id, bgmId is invalid, so no finish callback is set and the monitor
    // leaves the music alone.
    bgmId = AudioEngine::play2d(bgmName, bgmLoop, volume);
    if (bgmId == AudioEngine::INVALID_AUDIO_ID || bgmLoop) return;
    // A one-shot BGM that played to its end reads as dropped; it is over,
    // not to be started again. The end report comes before the monitor's
    // next look.
    engine::RefPtr<AudioEngineMN> self(this);
    AudioEngine::setFinishCallback(bgmId, [self, id = bgmId](int, const std::string&) {
        // The id check keeps a late end report of an earlier voice from clearing music started
        // since.
        if (self->bgmId == id) self->clearBgm();
    });
}

void AudioEngineMN::bgmOpening()
{
    stopBgm();
    playBgm(BGM_OPENING, true, volumeBgm);
}

void AudioEngineMN::stopBgm()
{
    if (bgmId == AudioEngine::INVALID_AUDIO_ID) return;
    cancelBgmFade();
    AudioEngine::stop(bgmId);
    clearBgm();
}

void AudioEngineMN::pauseBgm()
{
    if (bgmId != AudioEngine::INVALID_AUDIO_ID) AudioEngine::pause(bgmId);
}

void AudioEngineMN::resumeBgm()
{
    if (bgmId != AudioEngine::INVALID_AUDIO_ID) AudioEngine::resume(bgmId);
}

void AudioEngineMN::setBgmVolume()
{
    // loadVolume only changes the fields, so this call is needed afterwards for the playing music
    // to follow a new level.
    if (bgmId != AudioEngine::INVALID_AUDIO_ID) AudioEngine::setVolume(bgmId, volumeBgm);
}

void AudioEngineMN::clearBgm()
{
    bgmId = AudioEngine::INVALID_AUDIO_ID;
    bgmName.clear();
}

void AudioEngineMN::bgmErrorRestart(float dt)
{
    if (bgmId == AudioEngine::INVALID_AUDIO_ID || bgmName.empty()) return;
    // Every state except ERROR counts as healthy, a paused BGM included. At one look per 0.1 s,
    // about 50 such looks add up to the 5 s that clear the restart count.
    if (AudioEngine::getState(bgmId) != AudioState::ERROR) {
        bgmHealthy_ += dt;
        if (bgmHealthy_ >= BGM_RESTART_HEALTHY_SEC) bgmRestarts_ = 0;
        return;
    }
    // Restarts 1 to 5 are made; the next failure finds the count at 5 and ends the music. Clearing
    // bgmId makes later looks return at once.
    if (bgmRestarts_ >= BGM_RESTART_LIMIT) {
        engine::Log::warn("sound", "music keeps failing, given up: " + bgmName);
        AudioEngine::stop(bgmId);
        clearBgm();
        return;
    }
    ++bgmRestarts_;
    bgmHealthy_ = 0;
    // The restart uses volumeBgm, not the volume once passed to playBgm, so a level changed
    // meanwhile applies.
    startBgmVoice(volumeBgm);
}

void AudioEngineMN::statBgmStopErrorMoniter()
{
    schedule([this](float dt) { bgmErrorRestart(dt); }, BGM_MONITOR_INTERVAL, kMonitorKey);
}

void AudioEngineMN::preloadBgm(const std::string& name)
{
    AudioEngine::preload(name);
}

// --- fades

void AudioEngineMN::fadeOutBgm(float seconds)
{
    if (bgmId == AudioEngine::INVALID_AUDIO_ID) return;
    fadeOut(bgmId, seconds);
}

void AudioEngineMN::fadeOut(int id, float seconds)
{
    // No sound, nothing to fade: a fade of no id would keep its step running
    // for ever.
    if (id < 0) return;
    // A fade already running ends now rather than leaving its sound playing
    // at part volume.
    if (fadeId >= 0) finishFade();
    fadeId = id;
    // Must come after finishFade, which may have cleared bgmId; an earlier comparison could mark
    // the wrong sound as music.
    fadeIsBgm = id == bgmId;
    // From volume 0.5 over 2 s the step is 0.05: the sound drops to 0.45 at once, then nine steps
    // 0.2 s apart bring it to 0 after 1.8 s.
    fadeStep = AudioEngine::getVolume(id) / kFadeSteps;
    fadeCount = kFadeSteps - 1;
    AudioEngine::setVolume(id, AudioEngine::getVolume(id) - fadeStep);
    schedule([this](float dt) { fadeStepOnce(dt); }, std::max(seconds, 0.0f) / kFadeSteps, kFadeKey);
}

void AudioEngineMN::fadeStepOnce(float)
{
    if (fadeCount <= 0 || fadeId < 0) return;
    --fadeCount;
    AudioEngine::setVolume(fadeId, AudioEngine::getVolume(fadeId) - fadeStep);
    if (fadeCount == 0) finishFade();
}

void AudioEngineMN::finishFade()
{
    unschedule(kFadeKey);
    AudioEngine::stop(fadeId);
    // The ids are compared again because bgmId can change during a fade, and newer music must not
    // be forgotten. This has to happen before fadeId is reset below.
    if (fadeIsBgm && bgmId == fadeId) clearBgm();
    fadeIsBgm = false;
    fadeId = AudioEngine::INVALID_AUDIO_ID;
    fadeCount = 0;
}

void AudioEngineMN::cancelBgmFade()
{
    // Leaves the fade of an effect running. The sound itself is not stopped here; both callers
    // stop it right after.
    if (!fadeIsBgm) return;
    unschedule(kFadeKey);
    fadeIsBgm = false;
    fadeId = AudioEngine::INVALID_AUDIO_ID;
    fadeCount = 0;
}

// --- effects

int AudioEngineMN::playSe(const std::string& name, float volume)
{
    return AudioEngine::play2d(name, false, volume);
}

void AudioEngineMN::stopSe(int id)
{
    AudioEngine::stop(id);
}

int AudioEngineMN::sePlayWithStop(const std::string& name, int id, bool stop)
{
    // Negative ids mean no sound, so a caller may pass its initial id on the first play.
    if (stop && id >= 0) AudioEngine::stop(id);
    return playSe(name, volumeSe);
}

void AudioEngineMN::setFinishCallback(int id, const std::function<void(int, const std::string&)>& callback)
{
    AudioEngine::setFinishCallback(id, callback);
}

void AudioEngineMN::uncache(const std::string& name)
{
    AudioEngine::uncache(name);
}

void AudioEngineMN::uncacheAll()
{
    AudioEngine::uncacheAll();
}

void AudioEngineMN::seButton()
{
    seButtonId = playSe(SE_BUTTON01, volumeSe);
}

void AudioEngineMN::seEvolution()
{
    seEvolutionId = playSe(SE_EVOLUTION, volumeSe);
}

void AudioEngineMN::seSpeak()
{
    // An early return leaves seSpeakId at its former value.
    if (VOICE_ENABLED_CHARA) return;
    seSpeakId = playSe(SE_SPEAK, volumeSe);
}

void AudioEngineMN::seInfoSpeak()
{
    seInfoSpeakId = playSe(SE_INFO_SPEAK, volumeSe);
}

void AudioEngineMN::seAdSpeak()
{
    seAdSpeakId = playSe(SE_AD_SPEAK, volumeSe);
}

void AudioEngineMN::seEsaDrop()
{
    seEsaDropId = playSe(SE_ESA_DROP, volumeSe);
}

void AudioEngineMN::seGacha()
{
    seGachaId = playSe(SE_GACHA, volumeSe);
}

void AudioEngineMN::seEsa(const std::string& name)
{
    seEsaId = playSe(name, volumeSe);
}

void AudioEngineMN::seExpL(const std::string& name)
{
    seExpLId = playSe(name, volumeSe);
}

void AudioEngineMN::seEsaTouch(const std::string& name)
{
    if (seEsaTouchId >= 0) AudioEngine::stop(seEsaTouchId);
    seEsaTouchId = playSe(name, volumeSe);
}

// --- volumes

void AudioEngineMN::loadVolume()
{
    // Without a store, levels 1, 2, 2 give 0.2 for music and 1.0 for effects and voice, the same
    // as the fields' initial values.
    if (const GameDM* store = InitScene::sharedInstance()->gameDM.get())
        loadVolume(*store);
    else
        loadVolume(1, 2, 2);
}

void AudioEngineMN::loadVolume(const GameDM& store)
{
    loadVolume(store.getVolumeLevelBGM(), store.getVolumeLevelSE(), store.getVolumeLevelVOICE());
}

void AudioEngineMN::loadVolume(int levelBgm, int levelSe, int levelVoice)
{
    volumeBgm = volumeOf(VOLUME_BGM, levelBgm);
    volumeSe = volumeOf(VOLUME_SE, levelSe);
    volumeVoice = volumeOf(VOLUME_VOICE, levelVoice);
}
