#pragma once
// The building blocks of our sounds: noise, oscillators, filters, envelopes,
// and three voices to play through them (an engine's exhaust, a note of a
// tune, an animal's call). The game's own sounds are recipes made of these.

#include "platform/audio/Clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace furrow::synth {

inline constexpr float kRate = static_cast<float>(kClipSampleRate);
inline constexpr float kPi = 3.14159265358979f;

inline int framesOf(float seconds) {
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

extern const SineTable sine;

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

// One-pole filters, and their loop forms that keep a loop seamless.
void lowPass(std::vector<float>& s, float cutoffHz);

// Low-pass of a loop: the filter first settles on the loop's own tail, so the
// filtered loop still runs on from its end into its start. The tail needs
// only be long enough for the filter to forget its start (to about 1e-7).
void lowPassLoop(std::vector<float>& s, float cutoffHz);

void highPassLoop(std::vector<float>& s, float cutoffHz);

// Takes away any offset: a loop that does not average to zero thumps as it
// starts and stops.
void removeMean(std::vector<float>& s);

// Scales to that peak.
void normalise(std::vector<float>& s, float peak);

// Loops play side by side for minutes, so they are matched by average
// loudness rather than by peak, with the peak kept in check.
void normaliseLoop(std::vector<float>& s, float rms, float peakCap);

// Raised-cosine edges: a one-shot starts and ends at silence, never with a step.
void fadeEdges(std::vector<float>& s, float attackSeconds, float releaseSeconds);

// Smooth step from 0 to 1 as t goes from 0 to 1.
inline float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A pitch or formant contour through (time, value) points, eased between them.
inline float contour(std::initializer_list<std::array<float, 2>> points, float t) {
    const std::array<float, 2>* p = points.begin();
    if (t <= (*p)[0]) return (*p)[1];
    for (const std::array<float, 2>* q = p + 1; q != points.end(); p = q++)
        if (t <= (*q)[0])
            return (*p)[1] + ((*q)[1] - (*p)[1]) * ease((t - (*p)[0]) / ((*q)[0] - (*p)[0]));
    return (*p)[1];
}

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

std::vector<float> engineLoop(const EngineVoice& v);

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

// Adds the note into the clip.
void addNote(std::vector<float>& out, const Note& n);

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

} // namespace furrow::synth
