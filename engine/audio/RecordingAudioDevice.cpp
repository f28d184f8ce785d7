/*
 * Simulates playback by arithmetic: loading gives a sound a length, playing stores a start time,
 * and positions and endings are worked out from the two when asked. The length comes from a preset
 * for the name, else from the WAV or MPEG data in the file, else from the default. A voice's time
 * is the seconds banked in earlier runs plus the clock time of the current run, so any change of
 * state must bank first. Nothing ends between updates; update() finds the voices that have run
 * out, drops them and reports them.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Shortest text of a float as the game gave it (0.2f reads "0.2").
std::string floatText(float v)
{
    std::array<char, 32> buf{};
    // to_chars writes no terminating zero, so the string is built up to the returned end.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

std::string boolText(bool b)
{
    return b ? "true" : "false";
}

double now()
{
    return Clock::instance().monotonic();
}

// Little-endian read with no bounds check; the caller makes sure that at + 3 lies inside the data.
uint32_t le32(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// Walks the RIFF chunks from byte 12, past "RIFF", the size and "WAVE". The length is data bytes
// over bytes per second: 352800 bytes at 176400 a second give 2 s. A data chunk met before a
// usable fmt chunk gives nullopt.
std::optional<double> wavDuration(const std::vector<uint8_t>& d)
{
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= d.size()) {
        const std::string id(d.begin() + at, d.begin() + at + 4);
        const uint32_t size = le32(d, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= d.size()) {
            byteRate = le32(d, body + 8);
        } else if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            // A truncated file plays what it holds.
            const size_t have = std::min<size_t>(size, d.size() - body);
            return double(have) / byteRate;
        }
        // Chunk bodies are padded to an even length, and the size field leaves the pad byte out: a
        // size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

struct MpegFrame {
    size_t length = 0;
    int samples = 0;
    int rate = 0;
    double seconds() const { return double(samples) / rate; }
};

// Reads the MPEG audio frame header at p; nullopt when there is none.
std::optional<MpegFrame> mpegFrame(const std::vector<uint8_t>& d, size_t p)
{
    if (p + 4 > d.size() || d[p] != 0xFF || (d[p + 1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (d[p + 1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (d[p + 1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = d[p + 2] >> 4;
    const int rateIndex = (d[p + 2] >> 2) & 3;
    const int padding = (d[p + 2] >> 1) & 1;
    // Reserved or unusable field values. Refusing them also keeps rateIndex inside rates[], which
    // has three entries.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;

    static constexpr int kbps[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // 2/2.5, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // 2/2.5, II and III
    };
    static constexpr int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int row = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const int bitrate = kbps[row][bitrateIndex] * 1000;
    // The lower versions halve or quarter the MPEG 1 rates: 44100 becomes 22050 for version 2 and
    // 11025 for 2.5.
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);

    MpegFrame f;
    f.rate = rate;
    if (layer == 3) {
        f.samples = 384;
        f.length = size_t((12 * bitrate / rate + padding) * 4);
    } else if (layer == 1 && !mpeg1) {
        f.samples = 576;
        f.length = size_t(72 * bitrate / rate + padding);
    } else {
        f.samples = 1152;
        f.length = size_t(144 * bitrate / rate + padding);
    }
    if (f.length < 4) return std::nullopt;
    return f;
}

// Encoders put an info frame first (no sound), and note in it how many
// samples of encoder delay and padding to drop. Returns those seconds.
double silentLead(const std::vector<uint8_t>& d, size_t at, const MpegFrame& f)
{
    const size_t end = std::min(d.size(), at + f.length);
    auto find = [&](const char* tag, size_t from, size_t to) -> size_t {
        for (size_t i = from; i + 4 <= to; ++i)
            if (std::equal(tag, tag + 4, d.begin() + i)) return i;
        // 0 can mean "not found" because a frame starts with 0xFF, so no tag matches at its first
        // byte. It also lets std::max below pick whichever tag is present.
        return 0;
    };
    const size_t info =
        std::max(find("Xing", at, std::min(end, at + 48)), find("Info", at, std::min(end, at + 48)));
    if (info == 0) return 0;
    double lead = f.seconds();
    const size_t lame = find("LAME", info, end);
    if (lame != 0 && lame + 24 <= end) {
        // Two 12-bit numbers packed in three bytes: 24 04 50 (hex) reads as delay 576 and padding
        // 1104, together 1680 samples or about 0.038 s at 44100 Hz.
        const int delay = (d[lame + 21] << 4) | (d[lame + 22] >> 4);
        const int padding = ((d[lame + 22] & 0x0F) << 8) | d[lame + 23];
        lead += double(delay + padding) / f.rate;
    }
    return lead;
}

std::optional<double> mpegDuration(const std::vector<uint8_t>& d)
{
    size_t p = 0;
    if (d.size() >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3') {
        // The ID3 tag size holds 7 bits per byte, so 0, 0, 2, 1 means 257. It excludes the 10-byte
        // header and the optional footer flagged by 0x10.
        const size_t tag = size_t(d[6] & 0x7F) << 21 | size_t(d[7] & 0x7F) << 14 | size_t(d[8] & 0x7F) << 7 |
                           size_t(d[9] & 0x7F);
        p = 10 + tag + ((d[5] & 0x10) ? 10 : 0);
    }
    double seconds = 0;
    int frames = 0;
    size_t firstFrame = 0;
    while (p + 4 <= d.size()) {
        auto f = mpegFrame(d, p);
        // A sync point counts only when the next frame (or the end) follows it,
        // so stray 0xFF bytes in tags or garbage do not.
        const bool chained = f && (p + f->length >= d.size() || mpegFrame(d, p + f->length));
        if (!chained) {
            ++p;
            continue;
        }
        if (frames == 0) firstFrame = p;
        seconds += f->seconds();
        ++frames;
        p += f->length;
    }
    if (frames == 0) return std::nullopt;
    // The info frame was summed like the others, so its time is taken off here along with the
    // delay and padding.
    return seconds - silentLead(d, firstFrame, *mpegFrame(d, firstFrame));
}

} // namespace

std::optional<double> RecordingAudioDevice::probeDuration(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in blocks: a byte at a time through the stream cost more than
    // every sound the game plays.
    std::vector<uint8_t> data;
    constexpr size_t kBlock = 64 * 1024;
    for (;;) {
        const size_t had = data.size();
        data.resize(had + kBlock);
        in.read(reinterpret_cast<char*>(data.data() + had), static_cast<std::streamsize>(kBlock));
        // Trims the block to what arrived, before the loop can end: the last read is usually
        // short, and its unread tail would otherwise count as file data.
        data.resize(had + static_cast<size_t>(in.gcount()));
        if (!in) break;
    }
    if (data.size() >= 12 && std::equal(data.begin(), data.begin() + 4, "RIFF") &&
        std::equal(data.begin() + 8, data.begin() + 12, "WAVE"))
        return wavDuration(data);
    return mpegDuration(data);
}

void RecordingAudioDevice::record(const std::string& call, std::vector<std::string> args)
{
    if (recording_) calls_.push_back({now(), call, std::move(args)});
}

int RecordingAudioDevice::load(const std::string& path, const std::string& name)
{
    // Recorded before the outcome is known, so failed loads show up in the calls too.
    record("load", {name});
    if (unplayable_.count(name)) return -1;
    Sound s;
    s.name = name;
    if (auto it = durations_.find(name); it != durations_.end())
        s.duration = it->second;
    else if (auto probed = probeDuration(path))
        s.duration = *probed;
    const int handle = nextSound_++;
    sounds_[handle] = s;
    return handle;
}

// Voices keep only the handle and look up the length later with at(), which throws on a missing
// key, so stop a sound's voices before unloading it.
void RecordingAudioDevice::unload(int sound)
{
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    record("unload", {it->second.name});
    sounds_.erase(it);
}

double RecordingAudioDevice::duration(int sound) const
{
    auto it = sounds_.find(sound);
    return it == sounds_.end() ? -1.0 : it->second.duration;
}

bool RecordingAudioDevice::play(int voice, int sound, bool loop, float volume)
{
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return false;
    record("play", {it->second.name, std::to_string(voice), boolText(loop), floatText(volume)});
    Voice v;
    v.sound = sound;
    v.loop = loop;
    v.volume = volume;
    v.runStart = now();
    voices_[voice] = v;
    return true;
}

void RecordingAudioDevice::stop(int voice)
{
    record("stop", {std::to_string(voice)});
    voices_.erase(voice);
}

void RecordingAudioDevice::pause(int voice)
{
    record("pause", {std::to_string(voice)});
    if (Voice* v = find(voice); v && v->state == VoiceState::Playing) {
        // Must come before the state change, since elapsed() ignores the running clock for a voice
        // that isn't playing. Started at 10 and paused at 13, it banks 3 s; resumed at 20, it
        // stands at 5 s when the clock reads 22.
        v->played = elapsed(*v);
        v->state = VoiceState::Paused;
    }
}

void RecordingAudioDevice::resume(int voice)
{
    record("resume", {std::to_string(voice)});
    if (Voice* v = find(voice); v && v->state == VoiceState::Paused) {
        v->state = VoiceState::Playing;
        v->runStart = now();
    }
}

void RecordingAudioDevice::setVolume(int voice, float volume)
{
    record("setVolume", {std::to_string(voice), floatText(volume)});
    if (Voice* v = find(voice)) v->volume = volume;
}

void RecordingAudioDevice::setLoop(int voice, bool loop)
{
    record("setLoop", {std::to_string(voice), boolText(loop)});
    Voice* v = find(voice);
    if (!v || v->loop == loop) return;
    if (!loop) {
        // Ending the loop lets the current pass play out.
        const double d = sounds_.at(v->sound).duration;
        if (d > 0) {
            // Whole passes are dropped, or the next update would end the voice at once: 7.5 s into
            // a looping 2 s sound becomes 1.5 s, leaving 0.5 s to play.
            v->played = std::fmod(elapsed(*v), d);
            v->runStart = now();
        }
    }
    v->loop = loop;
}

VoiceState RecordingAudioDevice::state(int voice) const
{
    const Voice* v = find(voice);
    return v ? v->state : VoiceState::Stopped;
}

void RecordingAudioDevice::forceError(int voice)
{
    if (Voice* v = find(voice)) {
        v->played = elapsed(*v);
        v->state = VoiceState::Error;
    }
}

void RecordingAudioDevice::forceStop(int voice)
{
    // Erased before the report, so the handler already reads the voice as Stopped. An unknown
    // voice reports nothing.
    if (!voices_.erase(voice)) return;
    if (endHandler_) endHandler_(voice, false);
}

double RecordingAudioDevice::position(int voice) const
{
    const Voice* v = find(voice);
    if (!v) return -1.0;
    const double d = sounds_.at(v->sound).duration;
    const double t = elapsed(*v);
    // A finished voice stays until the next update, hence the cap at the length.
    return v->loop && d > 0 ? std::fmod(t, d) : std::min(t, d);
}

float RecordingAudioDevice::volume(int voice) const
{
    const Voice* v = find(voice);
    return v ? v->volume : 0.0f;
}

void RecordingAudioDevice::update()
{
    // Collect, erase, then report: the handler may start or stop voices, which would disturb a
    // loop still walking voices_.
    std::vector<int> ended;
    for (const auto& [id, v] : voices_) {
        if (v.loop || v.state != VoiceState::Playing) continue;
        if (elapsed(v) >= sounds_.at(v.sound).duration) ended.push_back(id);
    }
    for (int id : ended)
        voices_.erase(id);
    if (endHandler_)
        for (int id : ended)
            endHandler_(id, true);
}

double RecordingAudioDevice::elapsed(const Voice& v) const
{
    if (v.state != VoiceState::Playing) return v.played;
    return v.played + std::max(0.0, now() - v.runStart);
}

const RecordingAudioDevice::Voice* RecordingAudioDevice::find(int voice) const
{
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

RecordingAudioDevice::Voice* RecordingAudioDevice::find(int voice)
{
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

} // namespace engine
