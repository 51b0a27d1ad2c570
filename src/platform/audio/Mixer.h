#pragma once
// The software mixer: plays clips on a fixed set of voices and sums them into
// the audio device's buffer. Game code calls it from the main thread while
// mix() runs on the audio thread; one short lock guards what both touch.

#include "platform/audio/Clip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>

namespace furrow {

// A playing voice. Zero is none; ids are never reused, so calls with the id
// of a voice that has ended do nothing.
struct VoiceId {
    std::uint32_t value = 0; // 0: no voice

    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

class Mixer {
  public:
    // When every voice is busy, a new sound replaces the oldest one-shot.
    static constexpr int kMaxVoices = 32;

    // ---- Clips (main thread) ----

    // Keeps the clip for the mixer's lifetime and returns its index.
    int addClip(Clip clip);
    // Index of the clip with this name, -1 if there is none.
    int findClip(std::string_view name) const;
    const Clip& clip(int index) const { return clips_.at(static_cast<std::size_t>(index)); }
    int clipCount() const { return static_cast<int>(clips_.size()); }

    // ---- Voices ----

    // Starts a clip; an empty id when the index is unknown, the clip is empty,
    // or every voice plays a loop. Loops fade in over a few milliseconds.
    VoiceId play(int clipIndex, float volume = 1.0f, bool loop = false);
    // As above for a clip held elsewhere, which must outlive the voice.
    VoiceId play(const Clip& clip, float volume = 1.0f, bool loop = false);
    // Fades the voice out over a few milliseconds; its id ends at once.
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    // Volume is a gain of 0 or more; changes glide so they do not click.
    void setVolume(VoiceId voice, float volume);
    // Playback rate: 1 plays at the recorded pitch, 2 an octave up.
    void setPitch(VoiceId voice, float rate);
    // Voices in use, counting those still fading out after stop().
    int voiceCount() const;

    // ---- The whole mix ----

    // A paused mixer outputs silence and keeps every voice where it was.
    void setPaused(bool paused);
    bool paused() const;
    // 0..1, applied before the limiter.
    void setMasterVolume(float volume);
    float masterVolume() const;
    // 0..1, applied to the voices that do not loop, under the master volume.
    void setEffectsVolume(float volume);
    float effectsVolume() const;

    // ---- Audio thread ----

    // Writes frames * channels interleaved samples, every channel the same,
    // each within [-1, 1], and advances the voices.
    void mix(float* out, int frames, int channels);

  private:
    struct Voice {
        const Clip* clip = nullptr; // null: the slot is free
        std::uint32_t id = 0;       // 0 once stopped: fading out, then freed
        std::uint64_t order = 0;    // start order; the smallest is the oldest
        double position = 0.0;      // in clip samples, fractional between them
        float rate = 1.0f;          // clip samples per output frame
        float volume = 1.0f;        // the gain being glided to
        float gain = 0.0f;          // the gain now
        bool loop = false;          // wraps at the end instead of ending
    };

    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    Voice* freeSlot();
    // Adds up to the chunk's frames of one voice into sum; frees it if it ends.
    static void render(Voice& voice, float* sum, int frames);

    std::deque<Clip> clips_;  // never moves a clip, so voices may point at them
    mutable std::mutex lock_; // guards everything below
    std::array<Voice, kMaxVoices> voices_{};
    std::uint32_t nextId_ = 1;
    std::uint64_t nextOrder_ = 0;
    bool paused_ = false;
    float master_ = 1.0f;      // the master volume being glided to
    float masterGain_ = 1.0f;  // the master volume now
    float effects_ = 1.0f;     // the effects volume being glided to
    float effectsGain_ = 1.0f; // the effects volume now
};

} // namespace furrow
