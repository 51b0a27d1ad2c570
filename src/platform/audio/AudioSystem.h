#pragma once
// The game's sound: the mixer with the clips the game hands it, and (for
// windowed play) the sound device that plays it. Each frame it takes over the
// game-wide switches of platform/audio/AudioControl.h: the global pause and
// the master volume.
//
//   AudioSystem audio(clips);   // nothing heard yet (or a maker of clips)
//   audio.openDevice();         // windowed play only; headless runs stay silent
//   engine.addSystem(audio);    // before the first scene loads
//
// Headless runs never open a device; tests pull samples from mixer().

#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class AudioSystem : public System {
  public:
    explicit AudioSystem(const std::vector<Clip>& clips);
    // Makes the clips only when one is first played or the device opens, so
    // that nothing waits for them before the first frame is shown.
    using ClipMaker = std::vector<Clip> (*)();
    explicit AudioSystem(ClipMaker makeClips);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default sound device; false (and silence) where there is none.
    bool openDevice();

    Mixer& mixer() { return mixer_; }

    // Starts a clip by name, with a playback rate (1 = as recorded); an empty
    // id and one log line per unknown name when there is no such clip.
    VoiceId play(std::string_view clip, float volume, bool loop, float pitch = 1.0f);
    VoiceId playOneShot(std::string_view clip, float volume = 1.0f) {
        return play(clip, volume, false);
    }

    void frameEnd() override;

  private:
    void applySwitches();
    void makeClips();

    ClipMaker pending_ = nullptr; // clips still to make
    Mixer mixer_;
    std::unique_ptr<AudioDevice> device_; // after the mixer: closed before it goes
    std::vector<std::string> unknown_;    // clip names already reported
};

// The current engine's sound system, or null (no engine, or none added).
AudioSystem* currentAudio();

} // namespace furrow
