#include "platform/audio/AudioDevice.h"

#include "platform/Log.h"
#include "platform/host/Host.h"

#include <SDL.h>
#include <string>

namespace furrow {

namespace {

constexpr int kChannels = 2;

// Runs on SDL's audio thread.
void SDLCALL feed(void* mixer, Uint8* stream, int bytes) {
    int frames = bytes / static_cast<int>(kChannels * sizeof(float));
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), frames, kChannels);
}

void logSilent(const char* what) {
    logLine(LogLevel::warning,
            std::string("audio: ") + what + " (" + SDL_GetError() + "), playing without sound");
}

} // namespace

AudioDevice::AudioDevice(Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logSilent("no audio driver");
        return;
    }
    audioStarted_ = true;

    SDL_AudioSpec want{};
    want.freq = kClipSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = Uint16(host::audioBufferFrames());
    want.callback = feed;
    want.userdata = &mixer;
    // No format changes allowed: SDL converts for devices that want others.
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        logSilent("no audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    // Closing waits for the audio thread, so the mixer is not called after this.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace furrow
