/*
 * Mixes a fixed set of voice slots into one signal and copies it to every output channel. play()
 * fills a slot and hands out an id, later calls find the voice by that id, and mix() advances and
 * sums the voices. A slot is free when its clip is null; a voice with a clip but id 0 has been
 * stopped and is fading out. One lock guards the voices and the switches, since mix() may run on
 * an audio thread. Volumes are targets that gains glide towards.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace furrow {

namespace {

// Gains move by at most this much per frame: a full fade takes about 5 ms,
// short enough to feel instant, long enough not to click.
constexpr float kGainStep = 1.0f / 256.0f;

// At 8 a clip plays three octaves up.
constexpr float kMaxRate = 8.0f;

// Below the knee the mix passes untouched; above it, it bends smoothly
// towards full scale and never reaches past it.
constexpr float kKnee = 0.8f;

// An input of 1.0 lies 0.2 above the knee, so it becomes 0.8 + 0.2 * tanh(1), about 0.95. The sign
// is put back at the end, so both halves of the wave bend alike.
float softLimit(float x) {
    float size = std::abs(x);
    if (size <= kKnee) return x;
    float bent = kKnee + (1.0f - kKnee) * std::tanh((size - kKnee) / (1.0f - kKnee));
    return std::copysign(std::min(bent, 1.0f), x);
}

// The min and max stop the last step at the target, so callers can compare the two for equality.
float glide(float now, float target) {
    if (now < target) return std::min(target, now + kGainStep);
    return std::max(target, now - kGainStep);
}

} // namespace

// This takes no lock, so clips must be in before another thread starts mixing.
int Mixer::addClip(Clip clip) {
    clips_.push_back(std::move(clip));
    return static_cast<int>(clips_.size()) - 1;
}

int Mixer::findClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

VoiceId Mixer::play(int clipIndex, float volume, bool loop) {
    if (clipIndex < 0 || clipIndex >= clipCount()) return {};
    return play(clips_[static_cast<std::size_t>(clipIndex)], volume, loop);
}

VoiceId Mixer::play(const Clip& clip, float volume, bool loop) {
    // render() reads the first sample without a check, so an empty clip must not get a voice.
    if (clip.samples.empty()) return {};
    std::lock_guard guard(lock_);
    Voice* slot = freeSlot();
    if (!slot) return {};
    // A one-shot starts at its full gain, which keeps a sharp attack; a loop starts at 0 and
    // glides up. The voice keeps a pointer to the clip, so the clip must outlive it.
    volume = std::max(volume, 0.0f);
    *slot = Voice{&clip, nextId_++, nextOrder_++, 0.0, 1.0f, volume, loop ? 0.0f : volume, loop};
    // Id 0 marks a stopped voice, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    return VoiceId{slot->id};
}

void Mixer::stop(VoiceId voice) {
    std::lock_guard guard(lock_);
    if (Voice* v = find(voice)) {
        // Clearing the id ends the caller's hold at once, while the clip stays set so that
        // render() can fade the voice to 0 and free the slot.
        v->id = 0;
        v->volume = 0.0f;
        // Nothing is heard while paused, so there is nothing to fade.
        if (paused_) *v = Voice{};
    }
}

bool Mixer::isPlaying(VoiceId voice) const {
    std::lock_guard guard(lock_);
    return find(voice) != nullptr;
}

void Mixer::setVolume(VoiceId voice, float volume) {
    std::lock_guard guard(lock_);
    if (Voice* v = find(voice)) v->volume = std::max(volume, 0.0f);
}

void Mixer::setPitch(VoiceId voice, float rate) {
    std::lock_guard guard(lock_);
    // The rate must not be negative, as render() turns the position into an unsigned index. At
    // rate 0 the voice stands still and keeps its slot.
    if (Voice* v = find(voice)) v->rate = std::clamp(rate, 0.0f, kMaxRate);
}

// Voices still fading out after stop() count too.
int Mixer::voiceCount() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

void Mixer::setPaused(bool paused) {
    std::lock_guard guard(lock_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard guard(lock_);
    return paused_;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard guard(lock_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard guard(lock_);
    return master_;
}

void Mixer::setEffectsVolume(float volume) {
    std::lock_guard guard(lock_);
    effects_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::effectsVolume() const {
    std::lock_guard guard(lock_);
    return effects_;
}

Mixer::Voice* Mixer::find(VoiceId voice) {
    // An empty id would otherwise match free and fading slots, whose id is 0 as well.
    if (!voice) return nullptr;
    for (Voice& v : voices_)
        if (v.id == voice.value) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId voice) const {
    return const_cast<Mixer*>(this)->find(voice);
}

Mixer::Voice* Mixer::freeSlot() {
    // A voice fading out gives way first, then the oldest one-shot; loops never.
    auto givesWayBefore = [](const Voice& a, const Voice& b) {
        if ((a.id == 0) != (b.id == 0)) return a.id == 0;
        return a.order < b.order;
    };
    Voice* victim = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip) return &v;
        // Only a loop still playing is protected; a stopped one may be taken. If playing loops
        // fill every slot, the result is null and the new sound is dropped.
        if (v.loop && v.id != 0) continue;
        if (!victim || givesWayBefore(v, *victim)) victim = &v;
    }
    return victim;
}

// Adds one voice to sum, reading between samples so that any rate works. The caller must hold the
// lock. A voice that ends is reset to an empty slot, and what it already added stays in sum.
void Mixer::render(Voice& voice, float* sum, int frames) {
    // Locals, not the voice's fields: the writes to sum could otherwise alias
    // them and force a reload every frame.
    const std::vector<float>& s = voice.clip->samples;
    const std::size_t size = s.size();
    const double length = static_cast<double>(size);
    const double rate = voice.rate;
    const float target = voice.volume;
    const float wrapTo = voice.loop ? s[0] : 0.0f;
    double position = voice.position;
    float gain = voice.gain;
    // A loop stopped before it was first mixed has gain 0 and target 0, so the glide below would
    // never run and never free it.
    if (voice.id == 0 && gain <= 0.0f) {
        voice = Voice{};
        return;
    }
    for (int f = 0; f < frames; ++f) {
        if (gain != target) {
            gain = glide(gain, target);
            if (voice.id == 0 && gain <= 0.0f) {
                voice = Voice{};
                return;
            }
        }
        auto i = static_cast<std::size_t>(position);
        float fraction = static_cast<float>(position - static_cast<double>(i));
        // After the last sample a loop blends into its first one and a one-shot into silence.
        float next = i + 1 < size ? s[i + 1] : wrapTo;
        // At position 2.25, samples 0.4 and 0.8 at indexes 2 and 3 give 0.5.
        sum[f] += gain * (s[i] + (next - s[i]) * fraction);
        position += rate;
        if (position >= length) {
            if (!voice.loop) {
                voice = Voice{};
                return;
            }
            // One step can pass the end more than once in a short clip: with length 5 and rate 8,
            // position 4 goes to 12 and wraps to 2.
            position = std::fmod(position, length);
        }
    }
    voice.position = position;
    voice.gain = gain;
}

void Mixer::mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    std::lock_guard guard(lock_);
    // Voices are not advanced while paused, so they go on from the same place afterwards.
    if (paused_) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
        return;
    }
    // Working in chunks keeps the buffers on the stack whatever the request: 600 frames are mixed
    // as 256, 256 and 88.
    constexpr int kChunk = 256;
    // Loops and one-shots are summed apart: the effects volume is on the one-shots.
    std::array<float, kChunk> loops{};
    std::array<float, kChunk> effects{};
    for (int done = 0; done < frames; done += kChunk) {
        int count = std::min(kChunk, frames - done);
        // render() adds to its buffer, so each chunk must start from zero.
        std::fill(loops.begin(), loops.begin() + count, 0.0f);
        std::fill(effects.begin(), effects.begin() + count, 0.0f);
        for (Voice& v : voices_)
            if (v.clip) render(v, (v.loop ? loops : effects).data(), count);
        float* frame = out + static_cast<std::ptrdiff_t>(done) * channels;
        for (int f = 0; f < count; ++f) {
            // Both gains move once per frame, outside the channel loop, so a fade takes equally
            // long for any channel count.
            masterGain_ = glide(masterGain_, master_);
            effectsGain_ = glide(effectsGain_, effects_);
            // The limiter comes last, on the whole sum, since voices that are each in range can
            // exceed it together.
            float value = softLimit(masterGain_ * (loops[f] + effectsGain_ * effects[f]));
            for (int c = 0; c < channels; ++c)
                *frame++ = value;
        }
    }
}

} // namespace furrow
