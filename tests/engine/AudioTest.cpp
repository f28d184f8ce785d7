// Sound ids and their states, driven on the virtual clock through the
// recording device; the SDL_mixer device is checked under the dummy driver.
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SdlMixerDevice.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Appends the low `bytes` bytes of v with the lowest first, the order RIFF fields use. For
// example, 8000 (0x1F40) in 4 bytes is written as 40 1F 00 00. Keep `bytes` at 4 or less, since a
// shift by 32 or more on a uint32_t is undefined.
void putLe(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit 8 kHz tone; declaredExtra claims more data than there is,
// as in a truncated file.
std::string makeWav(double seconds, int declaredExtra = 0)
{
    const uint32_t rate = 8000;
    // A fraction of a sample is cut off. 0.5 s gives 4000 samples, so 8000 bytes of data.
    const auto samples = uint32_t(seconds * rate);
    std::string pcm;
    // The step through int16_t keeps the two's complement bits of negative samples: -1 is stored
    // as FF FF.
    for (uint32_t i = 0; i < samples; ++i)
        putLe(pcm, uint32_t(int16_t(8000 * std::sin(i * 2 * std::numbers::pi * 440 / rate))) & 0xFFFF, 2);
    std::string w = "RIFF";
    // The RIFF size counts all that follows its own field: 4 bytes of "WAVE", 24 of the fmt chunk,
    // 8 of the data header, then the samples. declaredExtra is left out here, so only the data
    // chunk overstates its length.
    putLe(w, uint32_t(36 + pcm.size()), 4);
    w += "WAVEfmt ";
    putLe(w, 16, 4);
    putLe(w, 1, 2); // PCM
    putLe(w, 1, 2); // mono
    putLe(w, rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. They must agree with
    // each other: 8000 samples of 2 bytes make 16000 bytes a second.
    putLe(w, rate * 2, 4);
    putLe(w, 2, 2);
    putLe(w, 16, 2);
    w += "data";
    // makeWav(0.25, 8000) holds 4000 bytes but declares 12000, which would read as 0.75 s if the
    // header alone were believed.
    putLe(w, uint32_t(pcm.size() + declaredExtra), 4);
    return w + pcm;
}

// MPEG-1 layer III frames at 128 kbit/s and 44.1 kHz (417 bytes, 1152
// samples each), after an ID3v2 tag holding a stray sync pattern. With
// gapless set, the first frame is an encoder's info frame that asks to drop
// 576 samples at the start and 1000 at the end.
std::string makeMp3(int frames, bool gapless = false)
{
    std::string tag = "ID3";
    // The explicit lengths matter here and below: a plain literal would end at its first zero byte
    // and shorten the tag.
    tag += std::string("\x03\x00\x00", 3);
    // The tag size, 7 bits to a byte, counts only the body after the 10-byte header. It has to
    // match the 8 bytes appended next, because a reader skips by it to reach the first real frame.
    tag += std::string("\x00\x00\x00\x08", 4);
    // These bytes look like a frame header. A reader that searches for sync without skipping the
    // tag would start here and get the length wrong.
    tag += std::string("\xFF\xFB\x90\x00\x00\x00\x00\x00", 8);
    std::string out = tag;
    for (int i = 0; i < frames; ++i) {
        // 144 * 128000 / 44100 is 417.96, cut to 417 for a frame without padding. The size must
        // stay in step with the header bytes below, or the next frame won't be found where a
        // reader expects it.
        std::string f(417, '\0');
        f[0] = char(0xFF);
        f[1] = char(0xFB);
        f[2] = char(0x90);
        if (gapless && i == 0) {
            // The info frame's marker follows the 4-byte header and the 32 bytes of stereo side
            // information, hence 36. The encoder's part starts 120 bytes further on, at 156.
            f.replace(36, 4, "Info");
            f.replace(156, 4, "LAME");
            // Two 12-bit numbers packed in three bytes, 21 bytes into the encoder's part. 576 is
            // 0x240 and 1000 is 0x3E8, so the bytes are 24 03 E8.
            f[177] = char(576 >> 4);
            f[178] = char(((576 & 0x0F) << 4) | (1000 >> 8));
            f[179] = char(1000 & 0xFF);
        }
        out += f;
    }
    return out;
}

// Gives each test a scratch directory as the sole search path and a recording device whose sounds
// run on the virtual clock, so no test waits for real time. The engine, the queue and the search
// paths are process-wide, which is why SetUp and TearDown both reset them.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratchDir_.ok());
        write("tone.wav", makeWav(0.5));
        write("bgm.wav", makeWav(2.0));
        write("noise.bin", std::string(3000, '\x55'));
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir_.string()});
        auto dev = std::make_unique<RecordingAudioDevice>();
        // Taken before the move, as the engine owns the device afterwards. A test that installs a
        // device of its own must not go on using device_.
        device_ = dev.get();
        AudioEngine::setDevice(std::move(dev));
        // Earlier tests may have left entries, and one test compares the whole list of missing
        // assets.
        Log::clearMissingAssets();
        MainQueue::instance().clear();
    }

    void TearDown() override
    {
        AudioEngine::end();
        // Cleared after the engine has ended and without being run: a callback still waiting may
        // refer to locals of a test body that has already returned.
        MainQueue::instance().clear();
        FileUtils::getInstance().setSearchPaths(savedPaths_);
    }

    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // One frame of the loop: time moves, the device looks, the queue runs.
    static void frame(double dt)
    {
        // The order matters. Time moves first so that update sees a sound whose end falls within
        // this frame, and the queue runs last so that a callback posted by update arrives in the
        // same call.
        Clock::instance().advance(dt);
        AudioEngine::update();
        MainQueue::instance().drain();
    }

    testsupport::ScratchDir scratchDir_{"audio"};
    // Initialised from scratchDir_, so it has to stay declared after it.
    const fs::path dir_ = scratchDir_.path();
    std::vector<std::string> savedPaths_;
    RecordingAudioDevice* device_ = nullptr;
};

TEST_F(AudioTest, StateFollowsTheLifeOfAnId)
{
    // An id that was never given out reads just like one that has ended. ERROR covers both, so
    // callers can't tell them apart by state.
    EXPECT_EQ(AudioEngine::getState(987654), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(AudioEngine::INVALID_AUDIO_ID), AudioState::ERROR);

    const int id = AudioEngine::play2d("bgm.wav", true, 0.5f);
    ASSERT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    AudioEngine::stop(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);

    // The platform failing or dropping the music reads as ERROR, which is
    // what the game's music monitor restarts on; the new id is a fresh one.
    const int dropped = AudioEngine::play2d("bgm.wav", true);
    const int failed = AudioEngine::play2d("bgm.wav", true);
    device_->forceStop(dropped);
    device_->forceError(failed);
    EXPECT_EQ(AudioEngine::getState(dropped), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(failed), AudioState::ERROR);
    const int again = AudioEngine::play2d("bgm.wav", true);
    EXPECT_NE(again, dropped);
    EXPECT_NE(again, failed);
    EXPECT_NE(again, id);
    EXPECT_EQ(AudioEngine::getState(again), AudioState::PLAYING);
}

TEST_F(AudioTest, FinishCallbackComesThroughTheQueueAfterTheSoundsLength)
{
    const int id = AudioEngine::play2d("tone.wav", false, 1.0f);
    ASSERT_GE(id, 0);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    std::vector<std::pair<int, std::string>> finished;
    AudioEngine::setFinishCallback(id, [&](int i, const std::string& f) { finished.emplace_back(i, f); });

    // Paused time does not count towards the end.
    frame(0.2);
    AudioEngine::pause(id);
    frame(5.0);
    AudioEngine::resume(id);
    // Played so far: 0.2 + 0.25 = 0.45 s of 0.5, with the 5 s pause left out. The next 0.1 s
    // passes the end.
    frame(0.25);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    EXPECT_TRUE(finished.empty());

    // The steps of frame() taken one by one, to look between update and drain: the id is already
    // gone while its callback still waits.
    Clock::instance().advance(0.1);
    AudioEngine::update();
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    EXPECT_TRUE(finished.empty()) << "called inside the frame's update, not through the queue";
    MainQueue::instance().drain();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], std::make_pair(id, std::string("tone.wav")));

    // The callback is used up by its one call; later frames must not repeat it.
    frame(1.0);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AudioTest, OnlyAPlayedOutSoundCallsItsFinishCallback)
{
    int calls = 0;
    auto count = [&](int, const std::string&) { ++calls; };
    const int looped = AudioEngine::play2d("tone.wav", true);
    const int stopped = AudioEngine::play2d("tone.wav");
    const int dropped = AudioEngine::play2d("tone.wav");
    for (int id : {looped, stopped, dropped})
        AudioEngine::setFinishCallback(id, count);
    AudioEngine::stop(stopped);
    device_->forceStop(dropped);
    // 300 frames of 1/60 s make 5 s, ten passes of the 0.5 s tone, and no pass of a loop counts as
    // a finish.
    for (int i = 0; i < 300; ++i)
        frame(1.0 / 60);

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioEngine::getState(looped), AudioState::PLAYING);

    // Ending the loop lets the current pass play out, then it finishes.
    frame(0.2);
    // The loop ends about 0.2 s into the eleventh pass. At 0.4 s it still plays, and at 0.6 s it
    // is over. The 0.1 s margins keep rounding in the summed frame times from mattering.
    AudioEngine::setLoop(looped, false);
    EXPECT_FALSE(AudioEngine::isLoop(looped));
    frame(0.2);
    EXPECT_EQ(AudioEngine::getState(looped), AudioState::PLAYING);
    frame(0.2);
    frame(0);
    EXPECT_EQ(AudioEngine::getState(looped), AudioState::ERROR);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioTest, FilesThatCannotPlayGiveTheInvalidId)
{
    // The file exists, so this refusal comes from the device. That is why noise.bin is not among
    // the missing assets below.
    device_->setUnplayable("noise.bin");
    EXPECT_EQ(AudioEngine::play2d("nothere.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("nothere.mp3", true), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("noise.bin"), AudioEngine::INVALID_AUDIO_ID);
    // Two failed plays of the same name leave a single entry.
    EXPECT_EQ(Log::missingAssets(), std::vector<std::string>{"nothere.mp3"});

    // Calls on the invalid id are harmless.
    AudioEngine::stop(AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::setVolume(AudioEngine::INVALID_AUDIO_ID, 1.0f);
    EXPECT_EQ(AudioEngine::getDuration(AudioEngine::INVALID_AUDIO_ID), AudioEngine::TIME_UNKNOWN);

    std::vector<bool> results;
    AudioEngine::preload("tone.wav", [&](bool ok) { results.push_back(ok); });
    AudioEngine::preload("nothere.mp3", [&](bool ok) { results.push_back(ok); });
    AudioEngine::preload("tone.wav"); // no callback
    // Even a preload that fails at once reports through the queue, so a caller never gets its
    // callback from inside preload. Results arrive in the order of the calls.
    EXPECT_TRUE(results.empty());
    MainQueue::instance().drain();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(AudioTest, VolumeIsPerIdAndClamped)
{
    const int a = AudioEngine::play2d("bgm.wav", true, 0.2f);
    const int b = AudioEngine::play2d("tone.wav", false, 1.7f);
    AudioEngine::setVolume(a, 0.5f);
    const struct {
        int id;
        float volume;
    } expected[] = {{a, 0.5f}, {b, 1.0f}};
    for (const auto& e : expected) {
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(e.id), e.volume);
        // The device must get the clamped value too: 1.7 reaches it as 1.0.
        EXPECT_FLOAT_EQ(device_->volume(e.id), e.volume);
    }
    AudioEngine::setVolume(b, -3.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(b), 0.0f);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::PLAYING); // silent, still playing
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(123456), 0.0f);
}

TEST_F(AudioTest, AllAtOnceAndUncache)
{
    const int ids[] = {AudioEngine::play2d("bgm.wav", true), AudioEngine::play2d("tone.wav"),
                       AudioEngine::play2d("tone.wav")};
    AudioEngine::pauseAll();
    for (int id : ids)
        EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    AudioEngine::resumeAll();
    for (int id : ids)
        EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);

    // Dropping a file stops what plays it, and the next play decodes it again.
    AudioEngine::uncache("tone.wav");
    EXPECT_EQ(AudioEngine::getState(ids[0]), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(ids[1]), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(ids[2]), AudioState::ERROR);
    EXPECT_GE(AudioEngine::play2d("tone.wav"), 0);
    int loads = 0;
    for (const auto& c : device_->calls())
        loads += c.call == "load" && c.args == std::vector<std::string>{"tone.wav"};
    // The first two plays of tone.wav share one load; the play after uncache makes the second.
    EXPECT_EQ(loads, 2);

    AudioEngine::stopAll();
    for (int id : ids)
        EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
}

TEST_F(AudioTest, DeviceRecordsCallsWithTheClockTime)
{
    // Drops anything recorded during setup, so that the indices below start at this test's own
    // calls.
    device_->clearCalls();
    const double t0 = Clock::instance().monotonic();
    const int id = AudioEngine::play2d("bgm.wav", true, 0.2f);
    frame(0.5);
    AudioEngine::setVolume(id, 0.3f);
    AudioEngine::stop(id);

    const auto& calls = device_->calls();
    // load, play, setVolume and stop. The frame in between moves the clock but adds no call of its
    // own.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, "load");
    EXPECT_EQ(calls[1].call, "play");
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"bgm.wav", std::to_string(id), "true", "0.2"}));
    EXPECT_DOUBLE_EQ(calls[1].t, t0);
    EXPECT_EQ(calls[2].call, "setVolume");
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{std::to_string(id), "0.3"}));
    EXPECT_DOUBLE_EQ(calls[2].t, t0 + 0.5);
    EXPECT_EQ(calls[3].call, "stop");
}

TEST_F(AudioTest, LengthsReadFromFileHeaders)
{
    write("ten.mp3", makeMp3(10));
    write("gapless.mp3", makeMp3(10, true));
    write("long.mp3", makeMp3(500));       // over 200 KB: read in more than one piece
    write("cut.wav", makeWav(0.25, 8000)); // declares 0.5 s more than it holds
    const struct {
        const char* file;
        double seconds; // negative: unreadable
    } cases[] = {
        {"tone.wav", 0.5},
        {"ten.mp3", 10 * 1152 / 44100.0},
        {"gapless.mp3", (9 * 1152 - 576 - 1000) / 44100.0},
        {"long.mp3", 500 * 1152 / 44100.0},
        {"cut.wav", 0.25},
        {"noise.bin", -1},
        {"absent.wav", -1},
    };
    for (const auto& c : cases) {
        // Called directly on full paths, so neither the search paths nor the engine takes part.
        const auto got = RecordingAudioDevice::probeDuration((dir_ / c.file).string());
        if (c.seconds < 0) {
            EXPECT_FALSE(got.has_value()) << c.file;
        } else {
            ASSERT_TRUE(got.has_value()) << c.file;
            EXPECT_NEAR(*got, c.seconds, 1e-6) << c.file;
        }
    }

    // An unreadable length falls back to the default; tests can set one.
    device_->setDuration("bgm.wav", 7.0);
    // Without setUnplayable the recording device plays noise.bin all the same; only its length is
    // unknown.
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(AudioEngine::play2d("noise.bin")),
                    float(RecordingAudioDevice::DEFAULT_DURATION));
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(AudioEngine::play2d("bgm.wav")), 7.0f);
}

TEST_F(AudioTest, SdlMixerDevicePlaysUnderTheDummyDriver)
{
    auto dev = std::make_unique<SdlMixerDevice>();
    // Asked before the move, since dev is null afterwards.
    const bool silent = dev->isSilent();
    AudioEngine::setDevice(std::move(dev));

    const int id = AudioEngine::play2d("bgm.wav", true, 0.4f);
    ASSERT_GE(id, 0) << (silent ? "silent fallback" : "mixer");
    EXPECT_NEAR(AudioEngine::getDuration(id), 2.0f, 0.01f);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    AudioEngine::resume(id);
    AudioEngine::update();
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.4f);

    // Many sounds at once each get a channel of their own.
    std::vector<int> many;
    // SDL_mixer starts out with 8 channels, so 40 voices at once show that the device provides
    // more. Volume 0 must not end a voice.
    for (int i = 0; i < 40; ++i)
        many.push_back(AudioEngine::play2d("bgm.wav", true, 0.0f));
    for (int m : many)
        EXPECT_EQ(AudioEngine::getState(m), AudioState::PLAYING);

    AudioEngine::stop(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    // The silent fallback is not held to refusing undecodable data, so this check needs the real
    // mixer.
    if (!silent) {
        EXPECT_EQ(AudioEngine::play2d("noise.bin"), AudioEngine::INVALID_AUDIO_ID);
    }
    // TearDown ends the engine once more, so end() has to bear being called twice.
    AudioEngine::end();
    MainQueue::instance().drain(); // the mixer's reports after the device is gone are harmless
}

// A screen's music takes over from the last one's: the music no voice
// plays any more is let go, and decoded again when it is played again.
TEST_F(AudioTest, IdleMusicIsLetGoWhenAnotherStartsAndDecodedAgainWhenPlayed)
{
    write("title.wav", makeWav(9.0)); // long enough to be decoded on the loader thread
    write("stage.wav", makeWav(12.0));
    auto dev = std::make_unique<SdlMixerDevice>();
    SdlMixerDevice* mixer = dev.get();
    // The byte counts below need real decoding. The return comes before setDevice, so the
    // recording device stays in place for TearDown.
    if (mixer->isSilent()) GTEST_SKIP() << "no sound output";
    AudioEngine::setDevice(std::move(dev));

    const int title = AudioEngine::play2d("title.wav", true, 0.5f);
    // The wait also makes the byte count read next a settled one.
    EXPECT_NEAR(AudioEngine::getDuration(title), 9.0f, 0.01f); // waits for the decode
    const size_t titleBytes = mixer->decodedBytes();
    ASSERT_GT(titleBytes, 0u);
    AudioEngine::stop(title);
    EXPECT_EQ(mixer->decodedBytes(), titleBytes) << "kept until another music starts";

    const int stage = AudioEngine::play2d("stage.wav", true, 0.5f);
    EXPECT_NEAR(AudioEngine::getDuration(stage), 12.0f, 0.01f);
    const size_t stageBytes = mixer->decodedBytes();
    // Lengths stand in for sizes, as both files share one format: 12 / 9 is 1.33. Had the title's
    // music been kept, the ratio would be 21 / 9, or 2.33.
    EXPECT_NEAR(double(stageBytes) / double(titleBytes), 12.0 / 9.0, 0.01) << "the title's music let go";

    const int again = AudioEngine::play2d("title.wav", true, 0.5f);
    EXPECT_NEAR(AudioEngine::getDuration(again), 9.0f, 0.01f);
    AudioEngine::update(); // the voice that waited for its decode starts
    EXPECT_EQ(AudioEngine::getState(again), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(stage), AudioState::PLAYING);
    // The stage music is still looping, so starting the title again must not drop it, unlike the
    // stopped title before. The second decode yields as many bytes as the first.
    EXPECT_EQ(mixer->decodedBytes(), titleBytes + stageBytes) << "both play";
    AudioEngine::end();
    MainQueue::instance().drain();
}

} // namespace
