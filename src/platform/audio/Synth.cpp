#include "platform/audio/Synth.h"

namespace furrow::synth {

const SineTable sine;

namespace {

float onePoleCoefficient(float cutoffHz) {
    return 1.0f - std::exp(-2.0f * kPi * cutoffHz / kRate);
}

} // namespace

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

} // namespace furrow::synth
