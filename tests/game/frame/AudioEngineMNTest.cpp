// The sound service on the virtual clock over the recording device: volume
// levels, the one music channel, the monitor that restarts dropped music and
// gives a failing file up, fades and the named effects.
#include "game/frame/AudioEngineMN.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Clock.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::AudioState;

namespace {

// Runs the service without real sound or real time. The recording device notes the calls and can
// be made to fail a voice, and frames() moves the clock, the audio engine and the main loop
// together, so the monitor and the fades run at known moments.
class Sound : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        // Every sound position is read on the virtual clock, whatever an
        // earlier test left switched on.
        engine::Clock::instance().useVirtual(1767225600.0);
        EngineFixture::SetUp();
        ASSERT_TRUE(scratchDir_.ok());
        // The contents do not matter to the recording device, but the names must be found in the
        // search path. The test of a file that cannot play uses a name left out here.
        for (const char* name : {"stage.mp3", "other.mp3", "jingle.mp3", SE_BUTTON01, SE_SPEAK, SE_GACHA,
                                 SE_EVOLUTION, BGM_OPENING, "touch.mp3"})
            std::ofstream(dir_ / name, std::ios::binary) << "not really sound";
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({dir_.string()});
        auto dev = std::make_unique<engine::RecordingAudioDevice>();
        // Short enough to end by itself within a test, which the one-shot music case relies on.
        dev->setDuration("jingle.mp3", 0.5);
        // The audio engine takes ownership in the next line, so the plain pointer is kept first.
        // It may be used only until AudioEngine::end() in TearDown.
        device = dev.get();
        AudioEngine::setDevice(std::move(dev));
        engine::MainQueue::instance().clear();
        audio = AudioEngineMN::create();
        ASSERT_TRUE(audio);
    }
    void TearDown() override
    {
        // The service is released while the audio engine it uses is still running.
        audio = nullptr;
        AudioEngine::end();
        InitScene::resetSharedInstanceForTests();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        EngineFixture::TearDown();
    }

    // One frame as the headless backend runs it: clock, audio, main loop.
    void frames(int n)
    {
        // The order matters: the clock moves first, the audio engine then works out positions and
        // ended voices from it, and the main loop last lets the service react to that state in the
        // same frame.
        for (int i = 0; i < n; ++i) {
            engine::Clock::instance().advance(testsupport::kFrame);
            AudioEngine::update();
            director->mainLoop(testsupport::kFrame);
        }
    }
    // Rounds to the nearest whole frame at 60 a second: 0.12 gives 7 frames, 0.45 gives 27.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    // Counts the play calls that reached the device for this file, so restarts by the monitor are
    // included.
    int plays(const std::string& name) const
    {
        int n = 0;
        for (const auto& c : device->calls())
            if (c.call == "play" && c.args[0] == name) ++n;
        return n;
    }

    testsupport::ScratchDir scratchDir_{"sound"};
    const fs::path dir_ = scratchDir_.path();
    std::vector<std::string> savedPaths_;
    engine::RecordingAudioDevice* device = nullptr;
    engine::RefPtr<AudioEngineMN> audio;
};

TEST_F(Sound, VolumeLevels)
{
    struct Case {
        int bgm, se, voice;
        float vBgm, vSe, vVoice;
    };
    // Music uses 0, 0.2 and 0.5 for levels 0 to 2, effects and voices use 0, 0.3 and 1. Levels
    // outside the range take the nearest end: 3 counts as 2, -1 as 0, 99 as 2.
    const std::vector<Case> cases = {
        {1, 2, 2, 0.2f, 1.0f, 1.0f},
        {0, 0, 0, 0.0f, 0.0f, 0.0f},
        {2, 1, 1, 0.5f, 0.3f, 0.3f},
        {3, -1, 99, 0.5f, 0.0f, 1.0f}, // only a damaged file holds these
    };
    for (const Case& c : cases) {
        audio->loadVolume(c.bgm, c.se, c.voice);
        EXPECT_FLOAT_EQ(audio->volumeBgm, c.vBgm) << c.bgm;
        EXPECT_FLOAT_EQ(audio->volumeSe, c.vSe) << c.se;
        EXPECT_FLOAT_EQ(audio->volumeVoice, c.vVoice) << c.voice;
    }

    // From the root scene's store: the defaults, then a changed level.
    auto dm = GameDM::create();
    InitScene::sharedInstance()->gameDM = dm;
    audio->loadVolume();
    EXPECT_FLOAT_EQ(audio->volumeBgm, 0.2f);
    EXPECT_FLOAT_EQ(audio->volumeSe, 1.0f);
    EXPECT_FLOAT_EQ(audio->volumeVoice, 1.0f);

    audio->playBGMCV("stage.mp3", true);
    dm->setVolumeLevelBGM(2);
    audio->loadVolume();
    // loadVolume() changes only the stored volumes for later sounds. setBgmVolume() is what
    // carries the new one over to music already playing.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->bgmId), 0.2f) << "playing music keeps its volume";
    audio->setBgmVolume();
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->bgmId), 0.5f);

    // Level 0 is silence, but the sounds still play.
    audio->loadVolume(0, 0, 0);
    audio->seButton();
    EXPECT_EQ(AudioEngine::getState(audio->seButtonId), AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->seButtonId), 0.0f);
}

TEST_F(Sound, OneMusicChannel)
{
    audio->stopBgm(); // nothing playing: nothing happens
    EXPECT_TRUE(device->calls().empty());

    audio->playBGMCV("stage.mp3", true);
    const int first = audio->bgmId;
    ASSERT_GE(first, 0);
    EXPECT_EQ(audio->bgmName, "stage.mp3");
    EXPECT_TRUE(AudioEngine::isLoop(first));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(first), audio->volumeBgm);

    seconds(1);
    audio->playBGMCV("stage.mp3", true); // the same file again starts over
    EXPECT_NE(audio->bgmId, first);
    // The engine answers ERROR for an id it no longer knows, so here and in the tests below this
    // state also means that a voice was stopped.
    EXPECT_EQ(AudioEngine::getState(first), AudioState::ERROR);
    EXPECT_NEAR(device->position(audio->bgmId), 0.0, 1e-9);

    audio->pauseBgm();
    EXPECT_EQ(AudioEngine::getState(audio->bgmId), AudioState::PAUSED);
    audio->resumeBgm();
    EXPECT_EQ(AudioEngine::getState(audio->bgmId), AudioState::PLAYING);

    audio->bgmOpening();
    EXPECT_EQ(audio->bgmName, BGM_OPENING);
    EXPECT_TRUE(AudioEngine::isLoop(audio->bgmId));

    const int opening = audio->bgmId;
    audio->stopBgm();
    EXPECT_EQ(audio->bgmId, -1);
    EXPECT_EQ(audio->bgmName, "");
    EXPECT_EQ(AudioEngine::getState(opening), AudioState::ERROR);

    // A file that cannot play leaves no music; pause, resume and stop do nothing.
    audio->playBGMCV("missing.mp3", true);
    EXPECT_EQ(audio->bgmId, -1);
    // Forgets whatever the failed play left in the log. The empty log at the end then covers the
    // three calls and a full second in which the monitor might have tried again.
    device->clearCalls();
    audio->pauseBgm();
    audio->resumeBgm();
    audio->stopBgm();
    seconds(1);
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(Sound, MonitorRestartsDroppedMusic)
{
    audio->loadVolume(2, 2, 2);
    audio->playBGMCV("stage.mp3", true);
    frames(1);

    // The player fails (error state) or drops the voice altogether.
    for (bool drop : {false, true}) {
        // A restart gives the music a new id, so a changed id is the sign that the monitor has
        // acted.
        const int before = audio->bgmId;
        if (drop)
            device->forceStop(before);
        else
            device->forceError(before);
        // Seven frames are enough for the monitor to notice the loss and start the file again.
        seconds(0.12);
        EXPECT_NE(audio->bgmId, before) << drop;
        EXPECT_EQ(AudioEngine::getState(audio->bgmId), AudioState::PLAYING) << drop;
        EXPECT_TRUE(AudioEngine::isLoop(audio->bgmId));
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->bgmId), 0.5f);
        EXPECT_EQ(audio->bgmName, "stage.mp3");
    }
    // The first play and one restart for each of the two kinds of failure.
    EXPECT_EQ(plays("stage.mp3"), 3);

    // Music in error with no name is left alone.
    audio->bgmName.clear();
    const int nameless = audio->bgmId;
    device->forceError(nameless);
    seconds(0.5);
    // The monitor restarts by name, so without one it has nothing to play and must leave the id as
    // it is.
    EXPECT_EQ(audio->bgmId, nameless);
    EXPECT_EQ(plays("stage.mp3"), 3);
}

TEST_F(Sound, MonitorGivesUpOnAFileThatKeepsFailing)
{
    audio->playBGMCV("stage.mp3", true);
    // The failures follow each other too quickly for the music to count as healthy, so the restart
    // count grows by one each time.
    for (int i = 0; i < AudioEngineMN::BGM_RESTART_LIMIT; ++i) {
        device->forceError(audio->bgmId);
        seconds(0.12);
        ASSERT_EQ(audio->getBgmRestartCount(), i + 1);
    }
    EXPECT_EQ(plays("stage.mp3"), 1 + AudioEngineMN::BGM_RESTART_LIMIT);

    // One failure beyond the limit. The monitor now drops the music instead of playing it, so the
    // number of plays stays where it was.
    device->forceError(audio->bgmId);
    seconds(2);
    EXPECT_EQ(audio->bgmId, -1) << "given up";
    EXPECT_EQ(plays("stage.mp3"), 1 + AudioEngineMN::BGM_RESTART_LIMIT);

    // The next play starts afresh, with the full number of restarts.
    audio->playBGMCV("stage.mp3", true);
    EXPECT_EQ(audio->getBgmRestartCount(), 0);
    device->forceError(audio->bgmId);
    seconds(0.12);
    EXPECT_EQ(AudioEngine::getState(audio->bgmId), AudioState::PLAYING);
}

TEST_F(Sound, MusicThatPlaysWellBetweenFailuresIsAlwaysRestarted)
{
    audio->playBGMCV("stage.mp3", true);
    // Three times the limit, so the loop can pass only if healthy playing between two failures
    // sets the restart count back.
    for (int i = 0; i < 3 * AudioEngineMN::BGM_RESTART_LIMIT; ++i) {
        device->forceError(audio->bgmId);
        seconds(0.12);
        ASSERT_EQ(AudioEngine::getState(audio->bgmId), AudioState::PLAYING) << i;
        // Slightly longer than the time after which the music counts as healthy again.
        seconds(AudioEngineMN::BGM_RESTART_HEALTHY_SEC + 0.2);
    }
}

TEST_F(Sound, OneShotMusicThatEndsIsNotRestarted)
{
    audio->playBGMCV("jingle.mp3", false);
    // The file lasts half a second, so it ends well before this. A normal end must clear the id
    // and the name without being taken for a failure.
    seconds(2);
    EXPECT_EQ(plays("jingle.mp3"), 1);
    EXPECT_EQ(audio->bgmId, -1);
    EXPECT_EQ(audio->bgmName, "");
}

TEST_F(Sound, FadeOut)
{
    audio->loadVolume(2, 2, 2);
    audio->playBGMCV("stage.mp3", true);
    const int id = audio->bgmId;
    audio->fadeOutBgm(1.0f);
    // The fade goes down in tenths of the starting volume, one each tenth of a second: 0.5 drops
    // to 0.45 at once, four more steps give 0.25 after 0.45 seconds, and the tenth step reaches
    // silence after 0.9.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.45f) << "the first step at once";
    seconds(0.45);
    EXPECT_NEAR(AudioEngine::getVolume(id), 0.25f, 1e-4);
    seconds(0.5);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR) << "stopped at silence";
    EXPECT_EQ(audio->bgmId, -1);
    EXPECT_EQ(audio->fadeId, -1);
    seconds(1);
    EXPECT_EQ(plays("stage.mp3"), 1) << "a faded BGM is not taken for dropped";

    // New music during a fade of the old one cancels the fade.
    audio->playBGMCV("stage.mp3", true);
    audio->fadeOutBgm(1.0f);
    seconds(0.3);
    audio->playBGMCV("other.mp3", true);
    // Longer than the rest of the old fade, so a fade that was still running would have lowered or
    // stopped the new music by now.
    seconds(1.5);
    EXPECT_EQ(AudioEngine::getState(audio->bgmId), AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->bgmId), 0.5f);

    // A second fade ends the first one at once; a fade of no sound does nothing.
    const int a = audio->playSe(SE_GACHA, 1.0f);
    const int b = audio->playSe(SE_BUTTON01, 1.0f);
    audio->fadeOut(a, 2.0f);
    // Only one fade runs at a time. Starting this one stops the sound of the first fade instead of
    // leaving it half faded, and the music is not touched.
    audio->fadeOut(b, 2.0f);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::ERROR);
    EXPECT_EQ(audio->bgmName, "other.mp3");
    audio->fadeOut(-1, 1.0f);
    // The call with -1 returned without disturbing the fade in progress.
    EXPECT_EQ(audio->fadeId, b);
}

TEST_F(Sound, NamedEffects)
{
    audio->loadVolume(1, 1, 2);
    audio->seButton();
    EXPECT_EQ(plays(SE_BUTTON01), 1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audio->seButtonId), 0.3f);
    EXPECT_FALSE(AudioEngine::isLoop(audio->seButtonId));

    audio->seSpeak();
    // The speaking effect is played only when the character voices are switched off.
    EXPECT_EQ(plays(SE_SPEAK), VOICE_ENABLED_CHARA ? 0 : 1);

    // Food-touch sounds cut the previous one off.
    audio->seEsaTouch("touch.mp3");
    const int first = audio->seEsaTouchId;
    audio->seEsaTouch("touch.mp3");
    EXPECT_EQ(AudioEngine::getState(first), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(audio->seEsaTouchId), AudioState::PLAYING);

    // The id passed in is stopped only when the last argument is true. Here the button sound goes
    // on, while the next call cuts off the sound started by this one.
    const int kept = audio->sePlayWithStop(SE_GACHA, audio->seButtonId, false);
    EXPECT_EQ(AudioEngine::getState(audio->seButtonId), AudioState::PLAYING);
    audio->sePlayWithStop(SE_GACHA, kept, true);
    EXPECT_EQ(AudioEngine::getState(kept), AudioState::ERROR);
}

} // namespace
