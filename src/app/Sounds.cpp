/*
 * Builds the game's sound effects as sample buffers in memory, reading no audio files. Each
 * private function makes one sound: it fills a buffer from notes, oscillators, filtered noise or a
 * voice model, then scales it and, unless it is a loop, fades its ends. The public builder runs
 * these recipes, makes the engine loops from parameter sets, and pairs each result with a name and
 * a looping flag. The accessor below it keeps one finished set for the whole program. Noise starts
 * from fixed seeds, so a recipe does not vary between runs.
 */
#include "app/Sounds.h"

#include "platform/audio/Synth.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace furrow {

using namespace synth;

namespace {

// ---- Water ----------------------------------------------------------------

// Rushing water: band-limited noise that swells slowly, with bubbles that
// rise in pitch as they pop. Both wrap round the loop like the engines.
std::vector<float> waterLoop() {
    // The filters, swell and bubbles below all have to join up at this length, because the clip is
    // played as a loop.
    const int length = 2 * kClipSampleRate;
    // One generator feeds both the noise bed and the bubbles. Changing the length or the order of
    // draws therefore moves and retunes every bubble.
    Noise noise(0x5eedu);
    std::vector<float> out(length);
    for (float& x : out)
        x = noise.bipolar();
    lowPassLoop(out, 2500.0f);
    highPassLoop(out, 250.0f);
    for (int i = 0; i < length; ++i) {
        // Here t is the fraction of the loop, not seconds. The swell rates 3 and 7 are whole
        // numbers, so a sine that repeats every 1.0 ends the loop where it began; a rate such as
        // 3.5 would leave a step at the seam. The factor stays between 0.7 and 1.3.
        float t = static_cast<float>(i) / length;
        out[i] *= 1.0f + 0.2f * sine(3.0f * t) + 0.1f * sine(7.0f * t + 0.3f);
    }

    for (int b = 0; b < 70; ++b) {
        // Bubbles are added after the filters, so they keep their full tone. The draws are
        // separate statements to fix their order; as arguments of one call they could be evaluated
        // in any order.
        int start = static_cast<int>(noise.unit() * length);
        float pitch = noise.between(450.0f, 1400.0f);
        float seconds = noise.between(0.012f, 0.04f);
        float loudness = noise.between(0.2f, 0.6f);
        int span = framesOf(seconds);
        Oscillator tone;
        int at = start;
        for (int i = 0; i < span; ++i) {
            float t = static_cast<float>(i) / span;
            // Rises to full within the first eighth of the bubble, while the squared term lets it
            // die away to nothing at t = 1. The peak is therefore about 0.77, at t = 0.125.
            float shape = std::min(1.0f, 8.0f * t) * (1.0f - t) * (1.0f - t);
            // The pitch climbs by up to 70 percent: a bubble that starts at 1000 Hz ends near 1700
            // Hz.
            out[at] += loudness * shape * tone.next(pitch * (1.0f + 0.7f * t));
            // A bubble that starts near the end carries on at the beginning, so the seam does not
            // cut it off.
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

// Two bell notes a fifth apart. The second enters at 0.09 s while the first still rings, and ends
// at 0.89 s, just inside the 0.9 s buffer.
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

// Two quick notes, the second a fourth higher. It starts at 0.075 s, as the first goes into its
// 0.01 s release, so there is no gap between them.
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

// Four rising notes, then a held chord. The notes start 0.11 s apart but last 0.2 s, so neighbours
// overlap.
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
    // The chord starts at 0.48 s, before the last rising note ends at 0.53 s, and stops at 1.48 s
    // in a 1.5 s buffer. Its notes are quieter singly because three of them add up.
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

// Three notes that fall by semitones, each followed by a gap of 0.02 s, then a long wavering one a
// semitone lower.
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
    // Ends at 0.9 + 0.85 = 1.75 s, exactly the buffer length, so a longer note needs a longer
    // buffer too.
    addNote(out, {.start = 0.9f,
                  .length = 0.85f,
                  .pitch = kE4,
                  .loudness = 0.7f,
                  .attack = 0.025f,
                  .decay = 0.8f,
                  .release = 0.3f,
                  .vibrato = 0.012f,
                  .harmonics = horn});
    // Filtering changes the peak level, so it has to come before the scaling.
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
    // Oscillators and the filter carry state from sample to sample, so they live outside the loop,
    // and each tone needs its own.
    Oscillator thump;
    Oscillator shell;
    BandPass tok;
    tok.tune(900.0f, 4.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Falls from 220 Hz towards 110 Hz; after 0.015 s it is at about 150 Hz.
        float pitch = 110.0f + 110.0f * std::exp(-t / 0.015f);
        float body = std::exp(-t / 0.045f) * thump.next(pitch);
        float hollow = 0.35f * std::exp(-t / 0.03f) * shell.next(640.0f);
        // The knock has the shortest decay, 0.012 s against 0.03 s and 0.045 s, so it colours the
        // strike only and leaves the thump to ring on.
        float knock = 1.5f * std::exp(-t / 0.012f) * tok.process(noise.bipolar());
        out[i] = body + hollow + knock;
    }
    normalise(out, 0.7f);
    fadeEdges(out, 0.001f, 0.03f);
    return out;
}

// Two tones an octave apart, the upper one dying sooner. The fade-in is kept to 0.4 ms because the
// click is loudest at its very start.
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

std::vector<float> cowMoo() {
    const float seconds = 1.4f;
    std::vector<float> out = animalVoice(seconds, 5.0f, [&](float t) {
        // Swells over the first 0.15 s and sinks over the last 0.4 s. The contours below are in
        // seconds and end at 1.4, so they must change together with the clip length.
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
        // Holds the tremble back at first: 0 until 0.08 s, 0.5 at 0.13 s, and full from 0.18 s.
        float wobble = std::min(1.0f, std::max(0.0f, (t - 0.08f) / 0.1f));
        float warble = sine(9.0f * t);
        float pitch = contour({{0.0f, 300.0f}, {0.1f, 340.0f}, {0.9f, 285.0f}}, t);
        pitch *= 1.0f + 0.04f * wobble * warble;
        float swell = ease(t / 0.03f) * ease((seconds - t) / 0.25f);
        // The same warble drives pitch and loudness, so they tremble in step: at full wobble the
        // pitch peak, 4 percent up, meets the lowest loudness factor, 0.6.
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
            // Position within the cluck, from 0 to 1. The first cluck that covers t wins, so
            // clucks must not overlap, or the later one would lose its beginning.
            float u = (t - c.start) / c.length;
            if (u < 0.0f || u > 1.0f) continue;
            float loudness = ease(u / 0.08f) * ease((1.0f - u) / 0.5f);
            // For the last cluck the pitch goes from 380 Hz up to 620 Hz about 0.1 s in, then down
            // to 420 Hz at its end.
            float pitch = u < 0.33f ? c.from + (c.peak - c.from) * ease(u / 0.33f)
                                    : c.peak + (c.to - c.peak) * ease((u - 0.33f) / 0.67f);
            return VoiceFrame{pitch, loudness, 950.0f + 300.0f * (1.0f - u), 1900.0f};
        }
        // Silence between clucks. The resonances equal those at the end of a cluck (u = 1), so
        // they do not jump when the sound stops.
        return VoiceFrame{400.0f, 0.0f, 950.0f, 1900.0f};
    });
    Noise noise(0x4e4u);
    BandPass beak;
    beak.tune(2600.0f, 3.0f);
    for (const Cluck& c : clucks) {
        int first = framesOf(c.start);
        // Adds a 12 ms noise tick at the start of each cluck, on top of the finished voice. The
        // index is not checked, so each cluck must start at least that long before the end of the
        // buffer.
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

// Synthesises the whole set afresh on every call; gameSounds() is the way to get it without
// repeating that work.
std::vector<Clip> synthesiseGameSounds() {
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

    // The last value marks a clip as looping. It is true just for the engines and the water, whose
    // ends are made to meet; the others are faded at both ends.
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

// The first call does all the synthesis and so takes the time; later calls return the same vector.
// The language makes this initialisation happen once even when threads race for it, and the
// reference stays valid until the program shuts down.
const std::vector<Clip>& gameSounds() {
    static const std::vector<Clip> clips = synthesiseGameSounds();
    return clips;
}

} // namespace furrow
