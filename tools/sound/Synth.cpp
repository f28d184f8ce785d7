/*
 * Mixes a sound note by note into an interleaved stereo buffer, with a second buffer of the same
 * size collecting what goes to the echo. The echo is built from that send buffer once it holds all
 * the notes, then added to the mix. Levelling runs last because it scales by the peak of the
 * finished mix. Loops wrap positions past the end round to the start, while one-shots drop them.
 */
#include "tools/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace sndsynth {

namespace {

constexpr double PI = 3.14159265358979323846;

// Softens the jump of a saw or square edge (less aliasing on high notes).
double polyBlep(double t, double dt)
{
    // `t` is the phase in 0..1 and `dt` the phase step per sample; only the samples within one
    // step of the wrap are corrected. At t = 0 the result is -1, which moves a saw's -1 to 0, the
    // middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Two-pole state-variable filter (trapezoidal form: stable at any cutoff).
struct Filter {
    // `ic1` and `ic2` carry the signal history from sample to sample, so each note needs its own
    // filter.
    double a1 = 0, a2 = 0, a3 = 0, k = 0, ic1 = 0, ic2 = 0;
    bool on = false;

    void set(double hz, double q)
    {
        on = hz > 0;
        // The cap at 0.45 of the rate keeps the tangent away from its pole at half the rate.
        const double g = std::tan(PI * std::min(hz, Synth::RATE * 0.45) / Synth::RATE);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns the low-pass output; `high` receives the high-pass one.
    double run(double v0, double& high)
    {
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        high = v0 - k * v1 - v2;
        return v2;
    }
};

// The release starts from the level reached at the gate: with an attack of 0.1 s and a gate of
// 0.05 s it falls from 0.5. The linear factor brings it to exactly zero, where the exponential
// alone would stop at about 5%.
double envelope(const Instrument& in, double t, double gate)
{
    auto held = [&](double u) {
        if (u < in.attack) return u / in.attack;
        const double d = u - in.attack;
        return in.decay > 0 ? in.sustain + (1.0 - in.sustain) * std::exp(-4.0 * d / in.decay) : in.sustain;
    };
    if (t < gate) return held(t);
    const double r = t - gate;
    if (in.release <= 0 || r >= in.release) return 0.0;
    return held(gate) * std::exp(-3.0 * r / in.release) * (1.0 - r / in.release);
}

} // namespace

void Synth::renderNote(const Sound& sound, const Note& note, unsigned seed, std::vector<float>& out,
                       std::vector<float>& sendBus)
{
    const Track& track = sound.tracks[note.track];
    const Instrument& in = sound.instruments.at(track.instrument);
    const long frames = long(out.size() / 2);
    const double gate = note.length * sound.beatSeconds() * in.gate;
    const long start = std::lround(note.start * sound.beatSeconds() * RATE);
    const long length = long(std::ceil((gate + in.release) * RATE)) + 1;
    const double base = 440.0 * std::pow(2.0, (note.key - 69) / 12.0);
    const double gain = note.velocity * track.volume;
    // Equal-power panning: the centre gives both sides about 0.707, and -1 is left only.
    const double left = std::cos((track.pan + 1.0) * PI / 4.0),
                 right = std::sin((track.pan + 1.0) * PI / 4.0);

    std::vector<double> phase(in.oscillators.size(), 0.0), ratio;
    for (const Oscillator& o : in.oscillators)
        ratio.push_back(std::pow(2.0, (o.semitones + o.cents / 100.0) / 12.0));
    Filter low, high;
    low.set(in.lowpass, in.lowpassQ);
    high.set(in.highpass, in.highpassQ);
    unsigned noise = seed * 2654435761u + 12345u;
    const bool bends = in.glide != 0 || in.drop != 0 || in.vibratoDepth > 0;

    for (long i = 0; i < length; ++i) {
        long at = start + i;
        if (sound.loop())
            at %= frames;
        else if (at >= frames)
            break;
        const double t = double(i) / RATE;
        double freq = base;
        if (bends) {
            // The glide grows over the gate and then holds, the drop starts in full and dies away,
            // and the vibrato fades in over the first quarter second.
            double semis =
                in.glide * std::min(1.0, gate > 0 ? t / gate : 1.0) + in.drop * std::exp(-t / in.dropTime);
            semis += in.vibratoDepth * std::sin(2 * PI * in.vibratoRate * t) * std::min(1.0, t * 4);
            freq = base * std::pow(2.0, semis / 12.0);
        }
        double v = 0;
        for (size_t o = 0; o < in.oscillators.size(); ++o) {
            const Oscillator& osc = in.oscillators[o];
            // At most half a cycle per sample, so the two correction zones in polyBlep never
            // overlap.
            const double dt = std::min(0.5, freq * ratio[o] / RATE);
            const double p = phase[o];
            double s = 0;
            switch (osc.wave) {
            case Wave::Sine: s = std::sin(2 * PI * p); break;
            case Wave::Triangle: s = 4.0 * std::abs(p - 0.5) - 1.0; break;
            case Wave::Saw: s = 2.0 * p - 1.0 - polyBlep(p, dt); break;
            case Wave::Square:
                // A square has two edges per cycle, so the falling one is corrected with the phase
                // shifted by half.
                s = (p < 0.5 ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(std::fmod(p + 0.5, 1.0), dt);
                break;
            case Wave::Noise:
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                s = double(noise) / 2147483648.0 - 1.0;
                break;
            }
            v += osc.level * s;
            phase[o] = std::fmod(p + dt, 1.0);
        }
        double hp = 0;
        if (high.on) {
            high.run(v, hp);
            v = hp;
        }
        if (low.on) v = low.run(v, hp);
        // Shaping after the filters makes their ringing end with the note too.
        v *= envelope(in, t, gate) * gain;
        out[2 * at] += float(v * left);
        out[2 * at + 1] += float(v * right);
        if (track.send > 0) {
            sendBus[2 * at] += float(v * left * track.send);
            sendBus[2 * at + 1] += float(v * right * track.send);
        }
    }
}

// Repeats that cross from one side to the other. In a loop the delay line wraps
// around, and a few passes settle the repeats that come back over the seam.
void Synth::applyEcho(const Sound& sound, const std::vector<float>& send, std::vector<float>& out)
{
    const long frames = long(out.size() / 2);
    const long delay = std::lround(sound.echoBeats * sound.beatSeconds() * RATE);
    if (delay <= 0 || delay >= frames || sound.echoFeedback <= 0) return;
    std::vector<float> z(out.size(), 0.0f);
    // Counts the repeats until the level falls to 1e-4, converted to trips round the loop.
    // Feedback 0.5 with a delay of a quarter loop gives 13.3 * 0.25 = 3.3, rounded up to 4, plus 1
    // = 5 passes. This relies on a feedback below 1.
    const int passes =
        sound.loop() ? 1 + int(std::ceil(std::log(1e-4) / std::log(sound.echoFeedback) * delay / frames)) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (long n = 0; n < frames; ++n) {
            long from = n - delay;
            if (from < 0) {
                if (!sound.loop()) continue;
                // A wrapped read takes the previous pass's value, as this pass has not reached
                // that frame yet. Frames are overwritten, not added to, so passes converge instead
                // of piling up.
                from += frames;
            }
            // Cross-feed: the left repeat comes from the right and back.
            z[2 * n] = send[2 * from + 1] + float(sound.echoFeedback) * z[2 * from + 1];
            z[2 * n + 1] = send[2 * from] + float(sound.echoFeedback) * z[2 * from];
        }
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i] += z[i];
}

void Synth::finishLevels(const Sound& sound, std::vector<float>& out)
{
    const double target = sound.peak > 0 ? sound.peak : sound.loop() ? 0.95 : 0.6;
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::abs(v));
    if (peak <= 0) return;
    const double drive = sound.drive;
    for (float& v : out) {
        double x = v / peak;
        // Dividing by tanh(drive) keeps full scale at 1 while quieter samples rise: with drive 2,
        // 0.5 becomes about 0.79.
        if (drive > 0) x = std::tanh(drive * x) / std::tanh(drive);
        v = float(x * target);
    }
    if (sound.loop()) return;
    // One-shots end on a fade (a tenth of the sound, at most 0.12 s) so a cut never clicks.
    const long frames = long(out.size() / 2);
    const long fade = std::clamp<long>(frames / 10, 1, RATE * 12 / 100);
    for (long i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        out[2 * (frames - 1 - i)] *= g;
        out[2 * (frames - 1 - i) + 1] *= g;
    }
}

std::vector<float> Synth::render(const Sound& sound)
{
    // At least one frame, so the loop's modulo never divides by zero.
    const long frames = std::max(1L, std::lround(sound.lengthSeconds() * RATE));
    std::vector<float> out(size_t(frames) * 2, 0.0f), send(out.size(), 0.0f);
    // Seeds count up from 1, so noise differs between notes but repeats from render to render.
    unsigned seed = 1;
    for (const Note& n : sound.notes)
        renderNote(sound, n, seed++, out, send);
    applyEcho(sound, send, out);
    finishLevels(sound, out);
    return out;
}

} // namespace sndsynth
