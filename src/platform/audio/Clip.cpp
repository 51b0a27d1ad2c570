#include "platform/audio/Clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace furrow {

namespace {

constexpr float kRate = static_cast<float>(kClipSampleRate);
constexpr float kPi = 3.14159265358979f;

int framesOf(float seconds) {
    return static_cast<int>(seconds * kRate + 0.5f);
}

// xorshift32: small, fast and the same on every machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}

    // Uniform in [0, 1).
    float unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
    }
    float between(float low, float high) { return low + (high - low) * unit(); }
    float bipolar() { return between(-1.0f, 1.0f); }

  private:
    std::uint32_t state_ = 1;
};

// Synthesis evaluates millions of sines; a table with linear interpolation is
// exact to about 3e-7 and several times faster than std::sin.
class SineTable {
  public:
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[i] = std::sin(2.0f * kPi * static_cast<float>(i) / kSize);
    }

    // The sine of a phase given in whole turns.
    float operator()(float turns) const {
        float x = turns * kSize;
        auto whole = static_cast<long long>(x);
        if (x < static_cast<float>(whole)) --whole;
        float fraction = x - static_cast<float>(whole);
        auto i = static_cast<int>(whole & (kSize - 1));
        return table_[i] + (table_[i + 1] - table_[i]) * fraction;
    }

  private:
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> table_{};
};

const SineTable sine;

// A sine oscillator whose frequency may change every sample.
struct Oscillator {
    float phase = 0.0f; // in turns, kept in [0, 1)

    float next(float hz) {
        float value = sine(phase);
        phase += hz / kRate;
        phase -= std::floor(phase);
        return value;
    }
};

// A sawtooth with the step smoothed over one sample on either side, so high
// voices do not alias into a buzz.
struct Sawtooth {
    float phase = 0.0f; // in turns, kept in [0, 1)

    float next(float hz) {
        float step = hz / kRate;
        float value = 2.0f * phase - 1.0f;
        if (phase < step) {
            float t = phase / step;
            value -= t + t - t * t - 1.0f;
        } else if (phase > 1.0f - step) {
            float t = (phase - 1.0f) / step;
            value -= t * t + t + t + 1.0f;
        }
        phase += step;
        phase -= std::floor(phase);
        return value;
    }
};

// Band-pass with 0 dB at its centre: the formants of the animal voices.
struct BandPass {
    float b0 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f; // normalised coefficients
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f; // last inputs and outputs

    void tune(float hz, float q) {
        float w = 2.0f * kPi * hz / kRate;
        float alpha = std::sin(w) / (2.0f * q);
        float a0 = 1.0f + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0f * std::cos(w) / a0;
        a2 = (1.0f - alpha) / a0;
    }

    float process(float x) {
        float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

float onePoleCoefficient(float cutoffHz) {
    return 1.0f - std::exp(-2.0f * kPi * cutoffHz / kRate);
}

void lowPass(std::vector<float>& s, float cutoffHz) {
    float a = onePoleCoefficient(cutoffHz);
    float y = 0.0f;
    for (float& x : s) {
        y += a * (x - y);
        x = y;
    }
}

// Low-pass of a loop: the filter first settles on the loop's own tail, so the
// filtered loop still runs on from its end into its start. The tail needs
// only be long enough for the filter to forget its start (to about 1e-7).
void lowPassLoop(std::vector<float>& s, float cutoffHz) {
    float a = onePoleCoefficient(cutoffHz);
    auto settle = static_cast<std::size_t>(std::ceil(std::log(1e-7f) / std::log(1.0f - a)));
    float y = 0.0f;
    for (std::size_t i = s.size() - std::min(settle, s.size()); i < s.size(); ++i)
        y += a * (s[i] - y);
    for (float& x : s) {
        y += a * (x - y);
        x = y;
    }
}

void highPassLoop(std::vector<float>& s, float cutoffHz) {
    std::vector<float> low = s;
    lowPassLoop(low, cutoffHz);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] -= low[i];
}

void removeMean(std::vector<float>& s) {
    double sum = 0.0;
    for (float x : s)
        sum += x;
    float mean = static_cast<float>(sum / static_cast<double>(s.size()));
    for (float& x : s)
        x -= mean;
}

void normalise(std::vector<float>& s, float peak) {
    float top = 0.0f;
    for (float x : s)
        top = std::max(top, std::abs(x));
    if (top <= 0.0f) return;
    float gain = peak / top;
    for (float& x : s)
        x *= gain;
}

// Loops play side by side for minutes, so they are matched by average
// loudness rather than by peak, with the peak kept in check.
void normaliseLoop(std::vector<float>& s, float rms, float peakCap) {
    double power = 0.0;
    float top = 0.0f;
    for (float x : s) {
        power += static_cast<double>(x) * x;
        top = std::max(top, std::abs(x));
    }
    if (top <= 0.0f) return;
    float now = static_cast<float>(std::sqrt(power / static_cast<double>(s.size())));
    float gain = std::min(rms / now, peakCap / top);
    for (float& x : s)
        x *= gain;
}

// Raised-cosine edges: a one-shot starts and ends at silence, never with a step.
void fadeEdges(std::vector<float>& s, float attackSeconds, float releaseSeconds) {
    int n = static_cast<int>(s.size());
    int in = std::min(framesOf(attackSeconds), n);
    int out = std::min(framesOf(releaseSeconds), n);
    for (int i = 0; i < in; ++i)
        s[i] *= 0.5f - 0.5f * sine(0.25f + 0.5f * static_cast<float>(i) / in);
    for (int i = 0; i < out; ++i)
        s[n - 1 - i] *= 0.5f - 0.5f * sine(0.25f + 0.5f * static_cast<float>(i) / out);
}

// Smooth step from 0 to 1 as t goes from 0 to 1.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A pitch or formant contour through (time, value) points, eased between them.
float contour(std::initializer_list<std::array<float, 2>> points, float t) {
    const std::array<float, 2>* p = points.begin();
    if (t <= (*p)[0]) return (*p)[1];
    for (const std::array<float, 2>* q = p + 1; q != points.end(); p = q++)
        if (t <= (*q)[0])
            return (*p)[1] + ((*q)[1] - (*p)[1]) * ease((t - (*p)[0]) / ((*q)[0] - (*p)[0]));
    return (*p)[1];
}

// ---- Engines --------------------------------------------------------------

// An engine is a train of exhaust pulses: each firing rings the exhaust's two
// resonances and adds a burst of rasp. One loop is one second holding a whole
// number of firings (a multiple of the four cylinders), and every pulse that
// runs past the end wraps round to the start, so the loop has no seam.
struct EngineVoice {
    int firings = 0;         // firings per loop, i.e. per second
    float lowRing = 0.0f;    // first exhaust resonance, Hz
    float highRing = 0.0f;   // second exhaust resonance, Hz
    float ringDecay = 0.0f;  // decay time of one firing, s
    float unevenness = 0.0f; // firing-to-firing spread of loudness, 0..1
    float rasp = 0.0f;       // noise share of each firing
    float hum = 0.0f;        // steady tone at twice the firing rate
    float brightness = 0.0f; // low-pass of the rasp, Hz
    std::uint32_t seed = 1;  // noise seed
};

std::vector<float> engineLoop(const EngineVoice& v) {
    const int length = kClipSampleRate;
    const int pulse = std::min(framesOf(6.0f * v.ringDecay), length);
    const int attack = framesOf(0.0015f);

    std::vector<float> envelope(pulse);
    std::vector<float> ring(pulse);
    std::vector<float> ringDetuned(pulse);
    float fall = std::exp(-1.0f / (v.ringDecay * kRate));
    float level = 1.0f;
    for (int i = 0; i < pulse; ++i) {
        float rise = i < attack ? static_cast<float>(i) / attack : 1.0f;
        envelope[i] = rise * level;
        level *= fall;
        float t = static_cast<float>(i) / kRate;
        ring[i] = sine(v.lowRing * t) + 0.5f * sine(v.highRing * t);
        ringDetuned[i] = sine(v.lowRing * 1.06f * t) + 0.5f * sine(v.highRing * 0.94f * t);
    }

    Noise noise(v.seed);
    std::array<float, 4> cylinder{};
    for (float& c : cylinder)
        c = 1.0f + 0.5f * v.unevenness * noise.bipolar();

    std::vector<float> out(length, 0.0f);
    std::vector<float> rasp(length, 0.0f);
    for (int k = 0; k < v.firings; ++k) {
        int start = static_cast<int>(static_cast<long long>(k) * length / v.firings);
        start += static_cast<int>(noise.bipolar() * v.unevenness * 0.002f * kRate);
        float gain = cylinder[k % 4] * (1.0f + v.unevenness * noise.bipolar());
        float detune = noise.unit();
        int at = start < 0 ? start + length : start;
        for (int i = 0; i < pulse; ++i) {
            float level = gain * envelope[i];
            out[at] += level * (ring[i] + detune * (ringDetuned[i] - ring[i]));
            rasp[at] += level * noise.bipolar();
            if (++at == length) at = 0;
        }
    }
    // Two passes keep the rasp a chuff rather than a hiss; the gain makes up
    // for the power the filters take away.
    lowPassLoop(rasp, v.brightness);
    lowPassLoop(rasp, v.brightness);
    float raspGain = v.rasp * 3.0f * std::sqrt(kRate / (4.0f * v.brightness));
    for (int i = 0; i < length; ++i) {
        float turns = static_cast<float>(2 * v.firings) * static_cast<float>(i) / length;
        out[i] += raspGain * rasp[i] + v.hum * sine(turns);
    }

    removeMean(out);
    normaliseLoop(out, 0.12f, 0.7f);
    return out;
}

// ---- Water ----------------------------------------------------------------

// Rushing water: band-limited noise that swells slowly, with bubbles that
// rise in pitch as they pop. Both wrap round the loop like the engines.
std::vector<float> waterLoop() {
    const int length = 2 * kClipSampleRate;
    Noise noise(0x5eedu);
    std::vector<float> out(length);
    for (float& x : out)
        x = noise.bipolar();
    lowPassLoop(out, 2500.0f);
    highPassLoop(out, 250.0f);
    for (int i = 0; i < length; ++i) {
        float t = static_cast<float>(i) / length;
        out[i] *= 1.0f + 0.2f * sine(3.0f * t) + 0.1f * sine(7.0f * t + 0.3f);
    }

    for (int b = 0; b < 70; ++b) {
        int start = static_cast<int>(noise.unit() * length);
        float pitch = noise.between(450.0f, 1400.0f);
        float seconds = noise.between(0.012f, 0.04f);
        float loudness = noise.between(0.2f, 0.6f);
        int span = framesOf(seconds);
        Oscillator tone;
        int at = start;
        for (int i = 0; i < span; ++i) {
            float t = static_cast<float>(i) / span;
            float shape = std::min(1.0f, 8.0f * t) * (1.0f - t) * (1.0f - t);
            out[at] += loudness * shape * tone.next(pitch * (1.0f + 0.7f * t));
            if (++at == length) at = 0;
        }
    }

    removeMean(out);
    normaliseLoop(out, 0.1f, 0.6f);
    return out;
}

// ---- Tunes ----------------------------------------------------------------

// Equal-tempered note frequencies of the tunes, Hz.
constexpr float kE4 = 329.63f, kF4 = 349.23f, kFs4 = 369.99f, kG4 = 392.00f;
constexpr float kC5 = 523.25f, kE5 = 659.25f, kG5 = 783.99f, kB5 = 987.77f;
constexpr float kC6 = 1046.50f, kE6 = 1318.51f, kG6 = 1567.98f;

// One note of a tune, added into the clip.
struct Note {
    float start = 0.0f;    // s
    float length = 0.0f;   // s, including the release
    float pitch = 0.0f;    // Hz
    float loudness = 1.0f; // peak gain
    float attack = 0.002f; // s
    float decay = 1.0f;    // time constant of the fade while held, s
    float release = 0.02f; // s, at the end of the note
    float vibrato = 0.0f;  // pitch swing, as a fraction of the pitch
    std::array<float, 4> harmonics{1.0f, 0.0f, 0.0f, 0.0f}; // levels of partials 1..4
};

void addNote(std::vector<float>& out, const Note& n) {
    int first = framesOf(n.start);
    int span = framesOf(n.length);
    int attack = std::max(1, framesOf(n.attack));
    int release = std::max(1, framesOf(n.release));
    float fall = std::exp(-1.0f / (n.decay * kRate));
    float level = n.loudness;
    float phase = 0.0f;
    for (int i = 0; i < span && first + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kRate;
        float pitch = n.pitch;
        if (n.vibrato != 0.0f)
            pitch *= 1.0f + n.vibrato * std::min(1.0f, 4.0f * t) * sine(5.5f * t);
        float edge = 1.0f;
        if (i < attack) edge = ease(static_cast<float>(i) / attack);
        if (span - i < release) edge *= ease(static_cast<float>(span - i) / release);
        // Partials 2 to 4 by the angle-multiple recurrence: two lookups, not four.
        float s1 = sine(phase);
        float c1 = sine(phase + 0.25f);
        float s2 = 2.0f * s1 * c1;
        float s3 = 2.0f * c1 * s2 - s1;
        float s4 = 2.0f * c1 * s3 - s2;
        const std::array<float, 4>& h = n.harmonics;
        out[first + i] += level * edge * (h[0] * s1 + h[1] * s2 + h[2] * s3 + h[3] * s4);
        level *= fall;
        phase += pitch / kRate;
        phase -= std::floor(phase);
    }
}

std::vector<float> checkpointChime() {
    std::vector<float> out(framesOf(0.9f), 0.0f);
    const std::array<float, 4> bell{1.0f, 0.3f, 0.1f, 0.0f};
    addNote(out, {.start = 0.0f,
                  .length = 0.55f,
                  .pitch = kC6,
                  .loudness = 0.8f,
                  .decay = 0.22f,
                  .release = 0.08f,
                  .harmonics = bell});
    addNote(out, {.start = 0.09f,
                  .length = 0.8f,
                  .pitch = kG6,
                  .loudness = 0.8f,
                  .decay = 0.3f,
                  .release = 0.15f,
                  .harmonics = bell});
    normalise(out, 0.7f);
    fadeEdges(out, 0.001f, 0.02f);
    return out;
}

std::vector<float> coinPickup() {
    std::vector<float> out(framesOf(0.5f), 0.0f);
    const std::array<float, 4> bright{1.0f, 0.0f, 0.3f, 0.0f};
    addNote(out, {.start = 0.0f,
                  .length = 0.085f,
                  .pitch = kB5,
                  .loudness = 0.8f,
                  .attack = 0.0015f,
                  .release = 0.01f,
                  .harmonics = bright});
    addNote(out, {.start = 0.075f,
                  .length = 0.42f,
                  .pitch = kE6,
                  .loudness = 0.8f,
                  .attack = 0.0015f,
                  .decay = 0.12f,
                  .release = 0.1f,
                  .harmonics = bright});
    normalise(out, 0.6f);
    fadeEdges(out, 0.001f, 0.02f);
    return out;
}

std::vector<float> winJingle() {
    std::vector<float> out(framesOf(1.5f), 0.0f);
    const std::array<float, 4> mallet{1.0f, 0.35f, 0.15f, 0.05f};
    const float step = 0.11f;
    const std::array<float, 4> rising{kC5, kE5, kG5, kC6};
    for (int i = 0; i < 4; ++i)
        addNote(out, {.start = step * static_cast<float>(i),
                      .length = 0.2f,
                      .pitch = rising[i],
                      .loudness = 0.6f,
                      .attack = 0.003f,
                      .decay = 0.25f,
                      .release = 0.06f,
                      .harmonics = mallet});
    for (float pitch : {kE5, kG5, kC6})
        addNote(out, {.start = 4.0f * step + 0.04f,
                      .length = 1.0f,
                      .pitch = pitch,
                      .loudness = 0.45f,
                      .attack = 0.004f,
                      .decay = 0.6f,
                      .release = 0.4f,
                      .vibrato = 0.004f,
                      .harmonics = mallet});
    normalise(out, 0.7f);
    fadeEdges(out, 0.001f, 0.05f);
    return out;
}

std::vector<float> failJingle() {
    std::vector<float> out(framesOf(1.75f), 0.0f);
    const std::array<float, 4> horn{1.0f, 0.5f, 0.25f, 0.12f};
    const std::array<float, 3> falling{kG4, kFs4, kF4};
    for (int i = 0; i < 3; ++i)
        addNote(out, {.start = 0.3f * static_cast<float>(i),
                      .length = 0.28f,
                      .pitch = falling[i],
                      .loudness = 0.7f,
                      .attack = 0.025f,
                      .decay = 0.6f,
                      .release = 0.06f,
                      .harmonics = horn});
    addNote(out, {.start = 0.9f,
                  .length = 0.85f,
                  .pitch = kE4,
                  .loudness = 0.7f,
                  .attack = 0.025f,
                  .decay = 0.8f,
                  .release = 0.3f,
                  .vibrato = 0.012f,
                  .harmonics = horn});
    lowPass(out, 2500.0f);
    normalise(out, 0.6f);
    fadeEdges(out, 0.001f, 0.05f);
    return out;
}

// ---- Knocks and clicks ----------------------------------------------------

// A traffic cone knocked over: a hollow thump whose pitch drops as it fades,
// over the short "tok" of the plastic shell.
std::vector<float> coneHit() {
    std::vector<float> out(framesOf(0.3f), 0.0f);
    Noise noise(0xc0de5u);
    Oscillator thump;
    Oscillator shell;
    BandPass tok;
    tok.tune(900.0f, 4.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float pitch = 110.0f + 110.0f * std::exp(-t / 0.015f);
        float body = std::exp(-t / 0.045f) * thump.next(pitch);
        float hollow = 0.35f * std::exp(-t / 0.03f) * shell.next(640.0f);
        float knock = 1.5f * std::exp(-t / 0.012f) * tok.process(noise.bipolar());
        out[i] = body + hollow + knock;
    }
    normalise(out, 0.7f);
    fadeEdges(out, 0.001f, 0.03f);
    return out;
}

std::vector<float> buttonClick() {
    std::vector<float> out(framesOf(0.035f), 0.0f);
    Oscillator high;
    Oscillator low;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        out[i] = std::exp(-t / 0.004f) * high.next(2200.0f) +
                 0.5f * std::exp(-t / 0.006f) * low.next(1100.0f);
    }
    normalise(out, 0.5f);
    fadeEdges(out, 0.0004f, 0.01f);
    return out;
}

// ---- Animals --------------------------------------------------------------

// A voice: a sawtooth through two formant band-passes that follow the mouth's
// shape, plus a little of the raw source for body.
struct VoiceFrame {
    float pitch = 0.0f;    // Hz
    float loudness = 0.0f; // 0..1
    float first = 0.0f;    // first formant, Hz
    float second = 0.0f;   // second formant, Hz
};

template <class Shape> std::vector<float> animalVoice(float seconds, float q, Shape shape) {
    std::vector<float> out(framesOf(seconds), 0.0f);
    Sawtooth source;
    BandPass f1;
    BandPass f2;
    constexpr int kRetune = 32;
    for (std::size_t i = 0; i < out.size(); ++i) {
        VoiceFrame frame = shape(static_cast<float>(i) / kRate);
        if (i % kRetune == 0) {
            f1.tune(frame.first, q);
            f2.tune(frame.second, q);
        }
        float x = source.next(frame.pitch);
        out[i] = frame.loudness * (f1.process(x) + 0.6f * f2.process(x) + 0.08f * x);
    }
    return out;
}

std::vector<float> cowMoo() {
    const float seconds = 1.4f;
    std::vector<float> out = animalVoice(seconds, 5.0f, [&](float t) {
        float swell = ease(t / 0.15f) * ease((seconds - t) / 0.4f);
        float pitch = contour({{0.0f, 100.0f}, {0.35f, 124.0f}, {0.9f, 118.0f}, {1.4f, 88.0f}}, t);
        pitch *= 1.0f + 0.006f * sine(4.5f * t);
        float first = contour({{0.0f, 260.0f}, {0.3f, 560.0f}, {1.0f, 520.0f}, {1.4f, 380.0f}}, t);
        float second = contour({{0.0f, 800.0f}, {0.3f, 1100.0f}, {1.4f, 880.0f}}, t);
        return VoiceFrame{pitch, swell, first, second};
    });
    lowPass(out, 3000.0f);
    normalise(out, 0.7f);
    fadeEdges(out, 0.002f, 0.02f);
    return out;
}

std::vector<float> sheepBleat() {
    const float seconds = 0.9f;
    std::vector<float> out = animalVoice(seconds, 6.0f, [&](float t) {
        float wobble = std::min(1.0f, std::max(0.0f, (t - 0.08f) / 0.1f));
        float warble = sine(9.0f * t);
        float pitch = contour({{0.0f, 300.0f}, {0.1f, 340.0f}, {0.9f, 285.0f}}, t);
        pitch *= 1.0f + 0.04f * wobble * warble;
        float swell = ease(t / 0.03f) * ease((seconds - t) / 0.25f);
        swell *= 1.0f - 0.4f * wobble * (0.5f + 0.5f * warble);
        float first = contour({{0.0f, 450.0f}, {0.08f, 750.0f}, {0.9f, 650.0f}}, t);
        float second = contour({{0.0f, 1300.0f}, {0.08f, 1600.0f}, {0.9f, 1450.0f}}, t);
        return VoiceFrame{pitch, swell, first, second};
    });
    normalise(out, 0.65f);
    fadeEdges(out, 0.002f, 0.02f);
    return out;
}

// Three quick clucks and a longer, rising "b'gawk".
std::vector<float> henCluck() {
    struct Cluck {
        float start = 0.0f;  // s
        float length = 0.0f; // s
        float from = 0.0f;   // starting pitch, Hz
        float peak = 0.0f;   // highest pitch, Hz, reached a third of the way in
        float to = 0.0f;     // closing pitch, Hz
    };
    const std::array<Cluck, 4> clucks{{{0.0f, 0.07f, 460.0f, 470.0f, 330.0f},
                                       {0.15f, 0.07f, 440.0f, 450.0f, 320.0f},
                                       {0.29f, 0.075f, 470.0f, 480.0f, 335.0f},
                                       {0.47f, 0.3f, 380.0f, 620.0f, 420.0f}}};
    const float seconds = 0.85f;
    std::vector<float> out = animalVoice(seconds, 4.0f, [&](float t) {
        for (const Cluck& c : clucks) {
            float u = (t - c.start) / c.length;
            if (u < 0.0f || u > 1.0f) continue;
            float loudness = ease(u / 0.08f) * ease((1.0f - u) / 0.5f);
            float pitch = u < 0.33f ? c.from + (c.peak - c.from) * ease(u / 0.33f)
                                    : c.peak + (c.to - c.peak) * ease((u - 0.33f) / 0.67f);
            return VoiceFrame{pitch, loudness, 950.0f + 300.0f * (1.0f - u), 1900.0f};
        }
        return VoiceFrame{400.0f, 0.0f, 950.0f, 1900.0f};
    });
    Noise noise(0x4e4u);
    BandPass beak;
    beak.tune(2600.0f, 3.0f);
    for (const Cluck& c : clucks) {
        int first = framesOf(c.start);
        for (int i = 0; i < framesOf(0.012f); ++i) {
            float t = static_cast<float>(i) / kRate;
            out[first + i] += 0.6f * std::exp(-t / 0.003f) * beak.process(noise.bipolar());
        }
    }
    normalise(out, 0.6f);
    fadeEdges(out, 0.001f, 0.02f);
    return out;
}

} // namespace

std::vector<Clip> synthesiseClips() {
    // The tractor ticks over slowly and evenly; at work it runs faster and
    // rougher. The truck is deeper, the bus smoother.
    const EngineVoice idle{.firings = 28,
                           .lowRing = 120.0f,
                           .highRing = 380.0f,
                           .ringDecay = 0.012f,
                           .unevenness = 0.15f,
                           .rasp = 0.25f,
                           .hum = 0.3f,
                           .brightness = 1800.0f,
                           .seed = 0x1d1eu};
    const EngineVoice work{.firings = 44,
                           .lowRing = 160.0f,
                           .highRing = 520.0f,
                           .ringDecay = 0.009f,
                           .unevenness = 0.3f,
                           .rasp = 0.55f,
                           .hum = 0.2f,
                           .brightness = 3000.0f,
                           .seed = 0x3097u};
    const EngineVoice truck{.firings = 32,
                            .lowRing = 95.0f,
                            .highRing = 300.0f,
                            .ringDecay = 0.016f,
                            .unevenness = 0.2f,
                            .rasp = 0.4f,
                            .hum = 0.35f,
                            .brightness = 2200.0f,
                            .seed = 0x7cu};
    const EngineVoice bus{.firings = 40,
                          .lowRing = 140.0f,
                          .highRing = 440.0f,
                          .ringDecay = 0.011f,
                          .unevenness = 0.08f,
                          .rasp = 0.15f,
                          .hum = 0.3f,
                          .brightness = 1500.0f,
                          .seed = 0xb05u};

    std::vector<Clip> clips;
    clips.push_back({"engine_idle", engineLoop(idle), true});
    clips.push_back({"engine_work", engineLoop(work), true});
    clips.push_back({"truck_engine", engineLoop(truck), true});
    clips.push_back({"bus_engine", engineLoop(bus), true});
    clips.push_back({"water_fill", waterLoop(), true});
    clips.push_back({"checkpoint", checkpointChime(), false});
    clips.push_back({"coin", coinPickup(), false});
    clips.push_back({"cone_hit", coneHit(), false});
    clips.push_back({"win", winJingle(), false});
    clips.push_back({"fail", failJingle(), false});
    clips.push_back({"click", buttonClick(), false});
    clips.push_back({"cow", cowMoo(), false});
    clips.push_back({"sheep", sheepBleat(), false});
    clips.push_back({"hen", henCluck(), false});
    return clips;
}

const Clip* findClip(const std::vector<Clip>& clips, std::string_view name) {
    for (const Clip& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

} // namespace furrow
