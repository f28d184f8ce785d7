/*
 * Turns the text of a sound description into a Sound, line by line, and stops at the first error
 * with its file and line. Each line is split into words and dispatched on the first; between
 * instrument and end, lines go to the open instrument instead. Notes are placed at the last
 * track's cursor, which moves on as material is written, and chord patterns read a chord list that
 * tracks share. So order matters: instruments come before the tracks that use them, chords before
 * their patterns. A final pass checks the result and repeats tracks to fill a loop.
 */
#include "tools/sound/SoundParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace sndsynth {

namespace {

// Limits that keep a typo from asking for gigabytes.
constexpr double MAX_SECONDS = 600.0;
constexpr double MAX_REPEAT = 4096.0;

// Accepts text only if all of it is one number, whatever the locale; a leading plus or blank is
// refused. Since "4x" writes 4 to out and then returns false, callers must not use out after a
// failure.
bool number(const std::string& text, double& out)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Durations in beats: w h q e s t (whole .. thirty-second, a quarter is one beat),
// a trailing "." dots it and a trailing "3" makes it a triplet; or a number, or a/b.
bool duration(std::string text, double& out)
{
    // The fraction is tried first, so "3/4" is three quarters of a beat. Both sides must be plain
    // numbers, not note letters.
    if (const size_t slash = text.find('/'); slash != std::string::npos) {
        double a = 0, b = 0;
        if (!number(text.substr(0, slash), a) || !number(text.substr(slash + 1), b) || b <= 0) return false;
        out = a / b;
        return out > 0;
    }
    static const std::string letters = "whqest";
    if (!text.empty() && letters.find(text[0]) != std::string::npos) {
        // The letter's place in the list gives the power of two: e is at 3, so 4 / 8 = 0.5 beats.
        // Suffixes then multiply: "e." is 0.75 and "e3" a third of a beat.
        double beats = 4.0 / double(1 << letters.find(text[0]));
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '.')
                beats *= 1.5;
            else if (text[i] == '3')
                beats *= 2.0 / 3.0;
            else
                return false;
        }
        out = beats;
        return true;
    }
    return number(text, out) && out > 0;
}

int pitchClass(char letter)
{
    static const int classes[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    return letter >= 'A' && letter <= 'G' ? classes[letter - 'A'] : -1;
}

// "C#4" -> 61. The octave is required; C4 is middle C.
bool noteName(const std::string& text, int& key)
{
    if (text.empty()) return false;
    int pc = pitchClass(text[0]);
    if (pc < 0) return false;
    size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i)
        pc += text[i] == '#' ? 1 : -1;
    double octave = 0;
    if (i >= text.size() || !number(text.substr(i), octave) || octave != std::floor(octave)) return false;
    // C4 gives 12 * 5 + 0 = 60 and Cb4 gives 59, since accidentals shift the pitch class without
    // touching the octave.
    key = int(12 * (octave + 1)) + pc;
    return key >= 0 && key < 128;
}

// "F#m7" -> root 6, intervals {0, 3, 7, 10}.
bool chordName(const std::string& text, int& root, std::vector<int>& intervals)
{
    if (text.empty() || pitchClass(text[0]) < 0) return false;
    root = pitchClass(text[0]);
    size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i)
        root += text[i] == '#' ? 1 : -1;
    // Brings the root back into 0 to 11 after accidentals: Cb is -1 and becomes 11, B# is 12 and
    // becomes 0.
    root = (root + 12) % 12;
    static const std::map<std::string, std::vector<int>> qualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},    {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}}, {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},      {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},   {"add9", {0, 4, 7, 14}},
        {"madd9", {0, 3, 7, 14}}, {"9", {0, 4, 7, 10, 14}}, {"5", {0, 7}},
    };
    auto it = qualities.find(text.substr(i));
    if (it == qualities.end()) return false;
    intervals = it->second;
    return true;
}

// Splits "BODY:DUR@VEL*N" into its parts; absent parts stay empty.
struct Token {
    std::string body, dur, vel, times;
};

Token splitToken(const std::string& text)
{
    Token t;
    std::string* part = &t.body;
    for (char c : text) {
        if (c == ':')
            part = &t.dur;
        else if (c == '@')
            part = &t.vel;
        else if (c == '*')
            part = &t.times;
        else
            part->push_back(c);
    }
    return t;
}

// Expands "( ... )*N" groups and "token*N" repeats; bar lines "|" are dropped.
bool expand(const std::vector<std::string>& words, size_t& i, std::vector<std::string>& out, bool nested)
{
    // i is shared with the nested calls, so after a group the outer loop goes on behind its
    // closing word. Inner groups are written out first and repeats multiply: "( ( C4 )*2 E4 )*3"
    // gives nine tokens.
    while (i < words.size()) {
        const std::string& w = words[i++];
        if (w == "|") continue;
        if (w == "(") {
            std::vector<std::string> group;
            if (!expand(words, i, group, true)) return false;
            // The nested call returned at its closing word, so that word is the one just before i
            // and carries the count, as in ")*3".
            const std::string& close = words[i - 1];
            double times = 1;
            if (close.size() > 2 && (!number(close.substr(2), times) || times < 1 || times > MAX_REPEAT))
                return false;
            for (int k = 0; k < int(times); ++k)
                out.insert(out.end(), group.begin(), group.end());
        } else if (w == ")" || w.rfind(")*", 0) == 0) {
            return nested;
        } else {
            double times = 1;
            const size_t star = w.find('*');
            if (star != std::string::npos &&
                (!number(w.substr(star + 1), times) || times < 1 || times > MAX_REPEAT))
                return false;
            for (int k = 0; k < int(times); ++k)
                out.push_back(w.substr(0, star));
        }
    }
    // Running out of words is right at the top level but leaves a group unclosed in a nested call.
    return !nested;
}

} // namespace

// Keeps the addresses of out and error, through which the other methods write. out is filled as
// lines are read, so after a failure it holds part of a sound.
bool SoundParser::parseFile(const std::filesystem::path& path, Sound& out, std::string& error)
{
    sound_ = &out;
    error_ = &error;
    return parseLines(path, 0) && finish();
}

// Always returns false so that a caller can report and leave in one statement. A later message
// replaces an earlier one, which lets callers put a more specific text over a general one.
bool SoundParser::fail(const std::string& message)
{
    *error_ = where_ + ": " + message;
    return false;
}

bool SoundParser::parseLines(const std::filesystem::path& path, int depth)
{
    std::ifstream in(path);
    if (!in) return fail("cannot read " + path.string());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        where_ = path.string() + ":" + std::to_string(number);
        // A comment starts with a '#' that opens a word (a '#' inside a word is a sharp).
        for (size_t h = text.find('#'); h != std::string::npos; h = text.find('#', h + 1)) {
            if (h == 0 || std::isspace(static_cast<unsigned char>(text[h - 1]))) {
                text.resize(h);
                break;
            }
        }
        std::istringstream words(text);
        std::vector<std::string> list;
        for (std::string w; words >> w;)
            list.push_back(w);
        if (!list.empty() && !line(list, path, depth)) return false;
    }
    return true;
}

// Null before the first track line. The pointer leads into the vector, so adding a track may
// invalidate it.
Track* SoundParser::currentTrack()
{
    return sound_->tracks.empty() ? nullptr : &sound_->tracks.back();
}

void SoundParser::addNote(double start, double length, int key, double velocity)
{
    // The key offset is added here, once for each note, so callers pass untransposed keys: with
    // key 2, C4 is stored as 62. The note belongs to the last track, so one must exist.
    sound_->notes.push_back({start, length, key + key_, velocity, int(sound_->tracks.size()) - 1});
}

bool SoundParser::line(const std::vector<std::string>& w, const std::filesystem::path& path, int depth)
{
    const std::string& k = w[0];
    // An open instrument takes every line, even one that starts with a top-level keyword, until
    // its end line.
    if (instrument_) return instrumentLine(w);
    auto value = [&](double& out) {
        return w.size() == 2 && number(w[1], out) ? true : fail(k + " needs one number");
    };
    double v = 0;
    if (k == "include") {
        // The depth limit also stops a file that includes itself. The top file has depth 0, so
        // includes can go down to depth 5.
        if (w.size() != 2 || depth > 4) return fail("include needs one file (and no deep nesting)");
        const std::string here = where_;
        if (!parseLines(path.parent_path() / w[1], depth + 1)) return false;
        // Points messages back at the include line; a check made after the last line would
        // otherwise name the included file.
        where_ = here;
        return true;
    }
    if (k == "tempo") return value(sound_->tempo) && (sound_->tempo > 0 || fail("tempo must be positive"));
    if (k == "meter") {
        if (!value(v) || v < 1) return fail("meter needs a beat count");
        // Chords without a written length take the meter in force when they are read, so this line
        // belongs before them.
        sound_->meter = int(v);
        return true;
    }
    if (k == "bars") {
        if (!value(v) || v < 1) return fail("bars needs a positive count");
        sound_->bars = int(v);
        return true;
    }
    if (k == "seconds") return value(sound_->seconds) && (sound_->seconds > 0 || fail("seconds must be > 0"));
    if (k == "peak") return value(sound_->peak);
    if (k == "drive") return value(sound_->drive);
    if (k == "key") {
        if (!value(v)) return false;
        // Applies to notes added from here on; earlier ones keep their keys. The value is in whole
        // semitones, any fraction dropped.
        key_ = int(v);
        return true;
    }
    if (k == "echo") {
        if (w.size() != 3 || !duration(w[1], sound_->echoBeats) || !number(w[2], sound_->echoFeedback) ||
            sound_->echoFeedback < 0 || sound_->echoFeedback >= 1)
            return fail("echo needs a delay and a feedback below 1");
        return true;
    }
    if (k == "instrument") {
        if (w.size() != 2) return fail("instrument needs a name");
        // Starts from the defaults even if the name was used before. The pointer stays good
        // because map elements do not move when others are added.
        instrument_ = &(sound_->instruments[w[1]] = Instrument{});
        return true;
    }
    if (k == "track") return trackLine(w);
    if (k == "notes") return notesLine(w);
    if (k == "chords") return chordsLine(w);
    if (k == "arp") return arpLine(w, false);
    if (k == "block") return arpLine(w, true);
    if (k == "hits") return hitsLine(w);
    if (k == "rest") {
        double beats = 0;
        if (!currentTrack() || w.size() != 2 || !duration(w[1], beats))
            return fail("rest needs a track and a length");
        currentTrack()->cursor += beats;
        return true;
    }
    return fail("unknown keyword '" + k + "'");
}

bool SoundParser::instrumentLine(const std::vector<std::string>& w)
{
    Instrument& in = *instrument_;
    const std::string& k = w[0];
    std::vector<double> n;
    for (size_t i = 1; i < w.size(); ++i) {
        double x = 0;
        // The second word of osc is a wave and that of pitch a note name, so neither goes through
        // the number check. All other words must be numbers, and n holds them in order.
        if (k == "osc" && i == 1) continue;
        if (k == "pitch" && i == 1) continue;
        if (!number(w[i], x)) return fail(k + ": '" + w[i] + "' is not a number");
        n.push_back(x);
    }
    auto count = [&](size_t lo, size_t hi) {
        return n.size() >= lo && n.size() <= hi ? true : fail(k + " has the wrong number of values");
    };
    if (k == "end") {
        instrument_ = nullptr;
        return true;
    }
    if (k == "osc") {
        static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
        if (w.size() < 2 || !waves.count(w[1]))
            return fail("osc needs a wave: sine square triangle saw noise");
        if (!count(0, 3)) return false;
        Oscillator o;
        o.wave = waves.at(w[1]);
        // Left-out values keep their defaults: "osc saw 0.5 12" is half level, an octave up, with
        // no detune.
        if (n.size() > 0) o.level = n[0];
        if (n.size() > 1) o.semitones = n[1];
        if (n.size() > 2) o.cents = n[2];
        in.oscillators.push_back(o);
        return true;
    }
    if (k == "adsr") {
        if (!count(4, 4)) return false;
        if (n[0] < 0 || n[1] < 0 || n[2] < 0 || n[2] > 1 || n[3] < 0) return fail("adsr values out of range");
        in.attack = n[0], in.decay = n[1], in.sustain = n[2], in.release = n[3];
        return true;
    }
    auto filter = [&](double& hz, double& q) {
        if (!count(1, 2)) return false;
        // Zero is refused because in the stored field it means that the filter is off. Without a
        // second value the Q already set stays.
        if (n[0] <= 0 || n[0] >= 20000 || (n.size() > 1 && n[1] <= 0)) return fail(k + " out of range");
        hz = n[0];
        if (n.size() > 1) q = n[1];
        return true;
    };
    if (k == "lowpass") return filter(in.lowpass, in.lowpassQ);
    if (k == "highpass") return filter(in.highpass, in.highpassQ);
    if (k == "vibrato") {
        if (!count(2, 2)) return false;
        in.vibratoRate = n[0], in.vibratoDepth = n[1];
        return true;
    }
    if (k == "glide") return count(1, 1) && ((in.glide = n[0]), true);
    if (k == "drop") {
        if (!count(2, 2) || n[1] <= 0) return fail("drop needs semitones and a time above 0");
        in.drop = n[0], in.dropTime = n[1];
        return true;
    }
    if (k == "gate") return count(1, 1) && ((in.gate = n[0]), true);
    if (k == "pitch") {
        if (w.size() != 2 || !noteName(w[1], in.pitch)) return fail("pitch needs a note name such as C4");
        return true;
    }
    return fail("unknown instrument setting '" + k + "'");
}

bool SoundParser::trackLine(const std::vector<std::string>& w)
{
    if (w.size() < 3) return fail("track needs a name and an instrument");
    Track t;
    t.name = w[1];
    t.instrument = w[2];
    if (!sound_->instruments.count(t.instrument)) return fail("no instrument '" + t.instrument + "'");
    // Options are name=number. at sets the beat where the track's material begins, and so also
    // counts towards its length.
    for (size_t i = 3; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        double x = 0;
        if (eq == std::string::npos || !number(w[i].substr(eq + 1), x))
            return fail("bad track option " + w[i]);
        const std::string name = w[i].substr(0, eq);
        if (name == "vol")
            t.volume = x;
        else if (name == "pan")
            t.pan = std::clamp(x, -1.0, 1.0);
        else if (name == "send")
            t.send = x;
        else if (name == "at")
            t.cursor = x;
        else
            return fail("unknown track option " + name);
    }
    sound_->tracks.push_back(t);
    // A written duration carries over to the following notes, also on later lines; each track
    // starts again at one beat.
    duration_ = 1.0;
    return true;
}

bool SoundParser::notesLine(const std::vector<std::string>& w)
{
    Track* t = currentTrack();
    if (!t) return fail("notes before any track");
    // Parentheses may touch their notes: "(C5 E5)*2".
    std::vector<std::string> words;
    // "(C5 E5)*2" arrives as "(C5" and "E5)*2" and leaves as "(", "C5", "E5" and ")*2", the
    // separate words that expand needs.
    for (size_t k = 1; k < w.size(); ++k) {
        std::string rest = w[k];
        while (rest.size() > 1 && rest[0] == '(') {
            words.push_back("(");
            rest.erase(0, 1);
        }
        const size_t close = rest.find(')');
        if (close != std::string::npos && close > 0) {
            words.push_back(rest.substr(0, close));
            rest.erase(0, close);
        }
        words.push_back(rest);
    }
    std::vector<std::string> tokens;
    size_t i = 0;
    if (!expand(words, i, tokens, false)) return fail("unbalanced group or bad repeat");
    for (const std::string& text : tokens) {
        const Token tok = splitToken(text);
        // Parses into the member, so the new length stays for tokens without one: "C4:e D4" plays
        // two eighths.
        if (!tok.dur.empty() && !duration(tok.dur, duration_)) return fail("bad duration in " + text);
        double vel = 1.0;
        if (!tok.vel.empty() && !number(tok.vel, vel)) return fail("bad velocity in " + text);
        if (tok.body != "r" && tok.body != "-") {
            std::string rest = tok.body;
            while (!rest.empty()) {
                const size_t plus = rest.find('+');
                int key = 0;
                if (!noteName(rest.substr(0, plus), key)) return fail("bad note " + text);
                addNote(t->cursor, duration_, key, vel);
                rest = plus == std::string::npos ? "" : rest.substr(plus + 1);
            }
        }
        t->cursor += duration_;
    }
    return true;
}

bool SoundParser::chordsLine(const std::vector<std::string>& w)
{
    for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "|") continue;
        const Token tok = splitToken(w[i]);
        Chord c;
        // The list goes on from earlier chords lines, and starts count from beat 0 of the list,
        // not of a track. In meter 4, "C*2 G:h" puts chords at 0, 4 and 8 and ends at 10.
        c.start = chordsEnd_;
        c.length = sound_->meter;
        if (!tok.dur.empty() && !duration(tok.dur, c.length)) return fail("bad chord length in " + w[i]);
        if (!chordName(tok.body, c.root, c.intervals)) return fail("unknown chord " + w[i]);
        double times = 1;
        if (!tok.times.empty() && (!number(tok.times, times) || times < 1))
            return fail("bad repeat in " + w[i]);
        for (int k = 0; k < int(times); ++k) {
            chords_.push_back(c);
            c.start += c.length;
        }
        chordsEnd_ = c.start;
    }
    return true;
}

// arp OCTAVE RATE STEP...: steps through chord tones (0 = root, counting up, wrapping an
// octave higher), restarting the pattern at each chord. block OCTAVE RATE [VEL]: whole chords.
bool SoundParser::arpLine(const std::vector<std::string>& w, bool block)
{
    Track* t = currentTrack();
    double octave = 0, rate = 0;
    if (!t) return fail("chord pattern before any track");
    if (chords_.empty()) return fail("chord pattern before any chords");
    if (w.size() < 3 || !number(w[1], octave)) return fail("needs an octave and a rate");
    const bool whole = w[2] == "c";
    if (!whole && !duration(w[2], rate)) return fail("bad rate " + w[2]);
    std::vector<Token> steps;
    for (size_t i = 3; i < w.size(); ++i)
        steps.push_back(splitToken(w[i]));
    if (block && steps.empty()) steps.push_back({"0", "", "", ""});
    if (steps.empty()) return fail("arp needs steps");
    // The chord list is laid from the track's cursor, so several tracks, or one track several
    // times, can use it.
    const double origin = t->cursor;
    for (const Chord& c : chords_) {
        const double step = whole ? c.length : rate;
        size_t s = 0;
        // Steps restart with each chord. The small margin keeps rounding in sums such as triplets
        // from adding a sliver of a note at the chord's end.
        for (double at = 0; at < c.length - 1e-9; at += step, s = (s + 1) % steps.size()) {
            const Token& tok = steps[s];
            if (tok.body == "r" || tok.body == "-") continue;
            double vel = 1.0, index = 0;
            if (!tok.vel.empty() && !number(tok.vel, vel)) return fail("bad velocity " + tok.vel);
            const int root = int(12 * (octave + 1)) + c.root;
            // The last step is cut at the chord change: rate 1.5 in a 4-beat chord gives lengths
            // 1.5, 1.5 and 1.
            const double len = std::min(step, c.length - at);
            if (block) {
                for (int iv : c.intervals)
                    addNote(origin + c.start + at, len, root + iv, vel);
                continue;
            }
            if (!number(tok.body, index) || index < 0) return fail("bad arp step " + tok.body);
            const int n = int(c.intervals.size());
            // Step numbers past the chord tones wrap an octave up: step 4 of a C triad in octave 4
            // is 60 + 4 + 12 = 76.
            addNote(origin + c.start + at, len, root + c.intervals[int(index) % n] + 12 * (int(index) / n),
                    vel);
        }
    }
    t->cursor = origin + chordsEnd_;
    return true;
}

// hits RATE PATTERN...: X loud, x normal, o soft, . silent; one step each.
bool SoundParser::hitsLine(const std::vector<std::string>& w)
{
    Track* t = currentTrack();
    double rate = 0;
    if (!t) return fail("hits before any track");
    if (w.size() < 3 || !duration(w[1], rate)) return fail("hits needs a rate and a pattern");
    // addNote adds key_, so taking it off here leaves hit patterns at the instrument's own pitch
    // whatever the key.
    const int pitch = sound_->instruments.at(t->instrument).pitch - key_;
    for (size_t i = 2; i < w.size(); ++i) {
        for (char c : w[i]) {
            if (c == '|') continue;
            const double vel = c == 'X' ? 1.0 : c == 'x' ? 0.7 : c == 'o' ? 0.45 : 0.0;
            if (vel == 0.0 && c != '.') return fail(std::string("bad hit '") + c + "'");
            if (vel > 0) addNote(t->cursor, rate, pitch, vel);
            t->cursor += rate;
        }
    }
    return true;
}

// Loops repeat each track's material to fill the loop; one-shots play it once.
bool SoundParser::finish()
{
    Sound& s = *sound_;
    if (instrument_) return fail("instrument block without end");
    if (!s.loop() && s.seconds <= 0) return fail("give either bars (a loop) or seconds (a one-shot)");
    if (s.lengthSeconds() > MAX_SECONDS)
        return fail("longer than " + std::to_string(int(MAX_SECONDS)) + " s");
    for (const Note& n : s.notes) {
        if (s.instruments.at(s.tracks[n.track].instrument).oscillators.empty())
            return fail("instrument '" + s.tracks[n.track].instrument + "' has no osc");
    }
    if (!s.loop()) return true;
    const double total = double(s.bars) * s.meter;
    std::vector<Note> filled;
    for (size_t ti = 0; ti < s.tracks.size(); ++ti) {
        const double length = s.tracks[ti].cursor;
        if (length > total + 1e-6)
            return fail("track '" + s.tracks[ti].name + "' is longer than the loop (" +
                        std::to_string(length) + " beats, loop " + std::to_string(total) + ")");
        // An empty track has nothing to repeat, and a zero length would keep the loop below from
        // ever advancing.
        if (length <= 0) continue;
        // In a 16-beat loop a 6-beat track is laid at 0, 6 and 12, and notes of the last copy from
        // its beat 4 on are dropped. Note lengths are not cut. The margin keeps rounding from
        // adding an extra copy.
        for (double offset = 0; offset < total - 1e-6; offset += length) {
            for (const Note& n : s.notes) {
                if (n.track != int(ti) || n.start + offset >= total - 1e-6) continue;
                Note copy = n;
                copy.start += offset;
                filled.push_back(copy);
            }
        }
    }
    s.notes = std::move(filled);
    return true;
}

} // namespace sndsynth
