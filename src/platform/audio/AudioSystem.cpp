#include "platform/audio/AudioSystem.h"

#include "platform/Log.h"
#include "platform/audio/AudioControl.h"

#include <algorithm>
#include <string>

namespace furrow {

namespace {

// Synthesis takes a noticeable moment; engines started later in the same run
// (tests, scene tools) copy the first set.
const std::vector<Clip>& gameClips() {
    static const std::vector<Clip> clips = synthesiseClips();
    return clips;
}

} // namespace

AudioSystem::AudioSystem() {
    for (const Clip& clip : gameClips())
        mixer_.addClip(clip);
    applySwitches();
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::openDevice() {
    if (!device_) device_ = std::make_unique<AudioDevice>(mixer_);
    return device_->isOpen();
}

VoiceId AudioSystem::play(std::string_view clip, float volume, bool loop, float pitch) {
    int index = mixer_.findClip(clip);
    if (index < 0) {
        if (std::find(unknown_.begin(), unknown_.end(), clip) == unknown_.end()) {
            unknown_.emplace_back(clip);
            logLine("audio: no clip \"" + std::string(clip) + "\"");
        }
        return {};
    }
    VoiceId voice = mixer_.play(index, volume, loop);
    if (pitch != 1.0f) mixer_.setPitch(voice, pitch);
    return voice;
}

void AudioSystem::frameEnd() {
    applySwitches();
}

void AudioSystem::applySwitches() {
    mixer_.setPaused(audioPaused());
    mixer_.setMasterVolume(masterVolume());
}

AudioSystem* currentAudio() {
    return Engine::exists() ? Engine::current().system<AudioSystem>() : nullptr;
}

} // namespace furrow
