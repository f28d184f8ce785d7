// The game's sounds are synthesised from assets/sound at build time. Every name the code
// and the tables play must come out as an MP3 the audio device can measure, and the
// synthesiser must keep loops exactly their length with no seam where they repeat.

#include "engine/audio/RecordingAudioDevice.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the built sounds from two sides. The first tests parse the manifest, probe the MP3s in
// the build tree for their length and look up the stage table's names in that same manifest. The
// later tests bypass those outputs: a fixture writes a short description into a scratch directory,
// runs the synthesiser on it and parses the WAV it leaves, so frame counts and single samples can
// be compared. The tools and sounds must therefore be built before these tests run.
const fs::path kSource = AMBREVALE_SOURCE_DIR;
const fs::path kBinary = AMBREVALE_BINARY_DIR;

struct Listed {
    std::string name, kind;
};

// Takes the first two whitespace-separated words of each line and ignores the rest; empty lines
// and lines starting with '#' are skipped. A file that cannot be opened gives an empty list, so
// callers have to check for that. A line with a name alone leaves kind empty.
std::vector<Listed> manifest()
{
    std::ifstream in(kSource / "assets" / "sound" / "manifest.txt");
    std::vector<Listed> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Listed l;
        words >> l.name >> l.kind;
        out.push_back(l);
    }
    return out;
}

TEST(SoundBuild, EveryListedSoundIsBuiltWithAPlausibleLength)
{
    const auto listed = manifest();
    ASSERT_GT(listed.size(), 0u) << "assets/sound/manifest.txt is missing or empty";
    for (const Listed& l : listed) {
        SCOPED_TRACE(l.name);
        // Has to come before the length check, whose else branch treats every kind but "effect" as
        // music.
        ASSERT_TRUE(l.kind == "effect" || l.kind == "music") << "unknown kind " << l.kind;
        const fs::path mp3 = kBinary / "assets" / (l.name + ".mp3");
        ASSERT_TRUE(fs::exists(mp3)) << mp3 << " was not built (target `sounds`)";
        const auto seconds = engine::RecordingAudioDevice::probeDuration(mp3.string());
        ASSERT_TRUE(seconds.has_value()) << "the audio device cannot read its length";
        if (l.kind == "effect") {
            EXPECT_GE(*seconds, 0.04);
            EXPECT_LE(*seconds, 3.0);
        } else {
            EXPECT_GE(*seconds, 15.0);
            EXPECT_LE(*seconds, 45.0);
        }
    }
}

// The stage table names the eating sounds, jingles and music of each stage; one value a
// line, 15 stages per kind.
TEST(SoundBuild, EverySoundTheStageTableNamesIsListed)
{
    std::set<std::string> names;
    for (const Listed& l : manifest())
        names.insert(l.name);
    std::ifstream in(kSource / "assets" / "tables" / "db_stage_param");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Guards the indexing below: the highest index is kind 14, stage 14, so 14 * 15 + 14 = 224.
    ASSERT_GE(lines.size(), 15u * 15u);
    for (int kind : {8, 9, 11, 12, 13, 14}) {
        for (int stage = 0; stage < 15; ++stage) {
            const std::string& name = lines[size_t(kind * 15 + stage)];
            EXPECT_TRUE(names.count(name)) << "kind " << kind << " stage " << stage + 1 << ": " << name;
        }
    }
}

// Samples are interleaved, left then right for stereo, so one frame takes `channels` entries.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads a little-endian number from its highest byte down: 44 AC 00 00 in hex gives 0xAC44, or
// 44100. The uint8_t cast matters where char is signed, as a byte like AC would otherwise
// sign-extend and overwrite the higher bits.
uint32_t le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

// Walks the RIFF chunks from offset 12, each an 8-byte header and its body, and skips those it
// does not know. It returns at the data chunk, so the format fields are filled only if "fmt "
// comes first. A data chunk that claims more bytes than the file holds gives false. Samples are
// appended, so pass a fresh Wav.
bool readWav(const fs::path& path, Wav& out)
{
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = le(b, at + 4, 4);
        if (id == "fmt ") {
            out.channels = int(le(b, at + 10, 2));
            out.rate = int(le(b, at + 12, 4));
            out.bits = int(le(b, at + 22, 2));
        } else if (id == "data" && at + 8 + size <= b.size()) {
            for (size_t i = 0; i + 1 < size; i += 2)
                out.samples.push_back(int16_t(le(b, at + 8 + i, 2)));
            return true;
        }
        at += 8 + size;
    }
    return false;
}

class SoundSynthesiser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratchDir_.ok()); }

    // Runs the synthesiser on `text`; its exit status, the WAV in `wav` when it succeeded.
    int render(const std::string& text, Wav& wav)
    {
        const fs::path in = dir_ / "sound.snd", out = dir_ / "sound.wav";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool starts.
        std::ofstream(in) << text;
        // Cases share one output path; without this, an earlier WAV could pass for the result of
        // the current run.
        fs::remove(out);
        const fs::path tool = kBinary / "tools" / "sndsynth";
        const std::string command =
            "\"" + tool.string() + "\" \"" + in.string() + "\" \"" + out.string() + "\" 2>/dev/null";
        const int status = std::system(command.c_str());
        // A zero exit status with an unreadable WAV becomes -1, so callers expecting 0 fail.
        if (status == 0 && !readWav(out, wav)) return -1;
        if (status != 0) wrote_ = fs::exists(out);
        return status;
    }

    testsupport::ScratchDir scratchDir_{"sndsynth"};
    // Must stay declared after scratchDir_, because members are initialised in declaration order.
    const fs::path dir_ = scratchDir_.path();
    // Whether an output file existed after a failed run; a successful run leaves it unchanged, so
    // tests reset it before each case.
    bool wrote_ = false;
};

// The last adsr value is the release of 0.4 s, which the wrap test needs to sound past the end of
// its bar.
const char* kTone = "instrument tone\n  osc sine 1\n  adsr 0.01 0.1 0.8 0.4\nend\n";

// Expected frames are seconds times 44100: 2 bars of 3 beats at 90 a minute last 4 s, giving
// 176400, and 0.25 s gives 11025. The sample count is twice that for stereo.
TEST_F(SoundSynthesiser, RendersExactlyTheWrittenLength)
{
    struct Case {
        const char* what;
        std::string text;
        size_t frames;
    } cases[] = {
        {"loop of 2 bars in three at 90",
         std::string("tempo 90\nmeter 3\nbars 2\n") + kTone + "track t tone\nnotes C4:q E4 G4\n", 176400},
        {"one-shot of a quarter second", std::string("seconds 0.25\n") + kTone + "track t tone\nnotes A4:2\n",
         11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wav wav;
        ASSERT_EQ(render(c.text, wav), 0);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.samples.size(), c.frames * 2);
    }
}

// A note in the last beat rings on past the end of the loop: its tail must come back at
// the start, and the last sample must run into the first as smoothly as any two neighbours.
TEST_F(SoundSynthesiser, LoopTailWrapsToTheStartWithoutASeam)
{
    Wav wav;
    ASSERT_EQ(render(std::string("tempo 120\nbars 1\n") + kTone + "track t tone\nrest h.\nnotes A3:q\n", wav),
              0);
    ASSERT_EQ(wav.samples.size(), 88200u * 2);
    const size_t frames = wav.samples.size() / 2;
    auto left = [&](size_t i) { return int(wav.samples[2 * i]); };
    // The loop sets its own limit: the join may jump no further than the largest step between
    // neighbouring left samples inside it.
    int largestStep = 0, startPeak = 0;
    for (size_t i = 0; i + 1 < frames; ++i)
        largestStep = std::max(largestStep, std::abs(left(i + 1) - left(i)));
    // 2205 frames are the first 50 ms. The track rests for its first three beats, so sound here
    // can only be the wrapped release.
    for (size_t i = 0; i < 2205; ++i)
        startPeak = std::max(startPeak, std::abs(left(i)));
    EXPECT_GT(startPeak, 2000) << "the release past the end did not wrap to the start";
    EXPECT_LE(std::abs(left(0) - left(frames - 1)), largestStep);
}

TEST_F(SoundSynthesiser, RejectsFaultyDescriptionsAndWritesNothing)
{
    const std::string tone = kTone;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown instrument", "seconds 1\ntrack t nothing\nnotes C4\n"},
        {"bad note name", "seconds 1\n" + tone + "track t tone\nnotes H4:q\n"},
        {"track longer than the loop", "bars 1\n" + tone + "track t tone\nnotes C4:w D4\n"},
        {"neither bars nor seconds", tone + "track t tone\nnotes C4\n"},
        {"instrument block left open", "seconds 1\ninstrument x\n  osc sine\n"},
        {"unknown keyword", "seconds 1\nvolume 3\n"},
        {"absurd length", "seconds 100000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wav wav;
        wrote_ = false;
        EXPECT_NE(render(c.text, wav), 0);
        EXPECT_FALSE(wrote_);
    }
}

} // namespace
