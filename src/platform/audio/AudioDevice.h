#pragma once
// The sound output: SDL's audio device pulling from the mixer. Where no device
// can be opened the game runs on silently.

#include "platform/audio/Mixer.h"

#include <cstdint>

namespace furrow {

class AudioDevice {
  public:
    // Starts SDL's audio (and only its audio) and opens the default device,
    // float stereo at the clips' rate, playing mixer.mix(). The mixer must
    // outlive the device. Failing that, one log line and silence.
    explicit AudioDevice(Mixer& mixer);
    ~AudioDevice();

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return device_ != 0; }

  private:
    std::uint32_t device_ = 0;  // SDL's device id, 0 when silent
    bool audioStarted_ = false; // we hold a reference on SDL's audio subsystem
};

} // namespace furrow
