// The game's sound service over the engine's audio engine: one music
// channel (the BGM), named one-shot effects, and the three volume levels the
// player sets (music, effects, voice). The root scene keeps the one
// instance for the whole run.
//
// The platform's player sometimes drops music on its own. A monitor looks
// at the BGM every 0.1 s and starts a dropped BGM again from its remembered
// file, loop flag and current volume. A file that keeps failing is not
// restarted for ever: after BGM_RESTART_LIMIT restarts in a row (none of
// them playing BGM_RESTART_HEALTHY_SEC without failing) the service gives
// the music up until the next playBgm.
//
// The service is an engine node that is never added to the scene graph; it
// enters itself so that its schedules run.
#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Node.h"

#include <array>
#include <functional>
#include <string>

class GameDM;

class AudioEngineMN : public engine::Node {
public:
    // Volumes of the stored levels 0, 1, 2.
    static constexpr std::array<float, 3> VOLUME_BGM = {0.0f, 0.2f, 0.5f};
    static constexpr std::array<float, 3> VOLUME_SE = {0.0f, 0.3f, 1.0f};
    static constexpr std::array<float, 3> VOLUME_VOICE = {0.0f, 0.3f, 1.0f};

    // The monitor's period and its bound on restarts of a failing BGM.
    static constexpr float BGM_MONITOR_INTERVAL = 0.1f;
    static constexpr int BGM_RESTART_LIMIT = 5;
    static constexpr float BGM_RESTART_HEALTHY_SEC = 5.0f;

    static engine::RefPtr<AudioEngineMN> create();
    AudioEngineMN();
    ~AudioEngineMN() override;
    bool init() override;

    // --- music
    // Stops the current BGM, then plays name at the BGM volume.
    void playBGMCV(const std::string& name, bool loop = true);
    void playBgm(const std::string& name, bool loop, float volume);
    // The opening music, looped.
    void bgmOpening();
    void stopBgm();
    void pauseBgm();
    void resumeBgm();
    // Applies volumeBgm to the playing BGM.
    void setBgmVolume();
    void fadeOutBgm(float seconds);
    // Lowers a sound to silence in ten equal steps, the first at once and the
    // last after 0.9 x seconds, then stops it.
    void fadeOut(int id, float seconds);
    void preloadBgm(const std::string& name);
    void statBgmStopErrorMoniter();

    // --- effects
    int playSe(const std::string& name, float volume);
    void stopSe(int id);
    // Stops id first when stop is set and id is a sound; plays name at volumeSe.
    int sePlayWithStop(const std::string& name, int id, bool stop);
    void setFinishCallback(int id, const std::function<void(int, const std::string&)>& callback);
    void uncache(const std::string& name);
    void uncacheAll();

    void seButton();
    void seEvolution();
    // The heroine's plain speak sound; skipped when her lines are voiced.
    void seSpeak();
    void seInfoSpeak();
    void seAdSpeak();
    void seEsaDrop();
    void seGacha();
    void seEsa(const std::string& name);
    void seExpL(const std::string& name);
    // Stops the previous food-touch sound first.
    void seEsaTouch(const std::string& name);

    // --- volumes
    // The stored levels of the root scene's store (the defaults without one).
    // Sounds already playing keep their volume.
    void loadVolume();
    void loadVolume(const GameDM& store);
    void loadVolume(int levelBgm, int levelSe, int levelVoice);

    int bgmId = engine::AudioEngine::INVALID_AUDIO_ID;
    std::string bgmName;
    bool bgmLoop = false;
    float volumeBgm = VOLUME_BGM[1];
    float volumeSe = VOLUME_SE[2];
    float volumeVoice = VOLUME_VOICE[2];

    int fadeId = engine::AudioEngine::INVALID_AUDIO_ID;
    float fadeStep = 0;
    int fadeCount = 0;
    bool fadeIsBgm = false;

    // The last sound of each named effect; only the food-touch one is read again.
    int seEsaId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seExpLId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seEsaTouchId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seButtonId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seSpeakId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seEvolutionId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seInfoSpeakId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seAdSpeakId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seEsaDropId = engine::AudioEngine::INVALID_AUDIO_ID;
    int seGachaId = engine::AudioEngine::INVALID_AUDIO_ID;

    // Restarts of the current BGM since it last played long enough.
    int getBgmRestartCount() const { return bgmRestarts_; }

private:
    // The monitor, every BGM_MONITOR_INTERVAL.
    void bgmErrorRestart(float dt);
    void fadeStepOnce(float dt);
    // Ends a running fade now: the sound stops, a BGM becomes none.
    void finishFade();
    void cancelBgmFade();
    // The BGM becomes none (the sound itself is not touched).
    void clearBgm();
    // Plays bgmName again and watches a one-shot BGM for its natural end.
    void startBgmVoice(float volume);

    int bgmRestarts_ = 0;
    float bgmHealthy_ = 0;
};
