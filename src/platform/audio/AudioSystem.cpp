/*
 * Connects game code to the mixer: clips go in by value or from a maker function run on demand,
 * and play() turns a name into a voice. openDevice() makes pending clips before it starts the
 * device, whose thread then pulls from the same mixer. The global switches are copied into the
 * mixer at construction and at each frameEnd().
 */
#include "platform/audio/AudioSystem.h"

#include "platform/Log.h"
#include "platform/audio/AudioControl.h"

#include <algorithm>
#include <string>
#include <utility>

namespace furrow {

AudioSystem::AudioSystem(const std::vector<Clip>& clips) {
    for (const Clip& clip : clips)
        mixer_.addClip(clip);
    applySwitches();
}

AudioSystem::AudioSystem(ClipMaker makeClips) : pending_(makeClips) {
    applySwitches();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::makeClips() {
    if (!pending_) return;
    // The pointer is cleared before the maker is called, so the clips are made once.
    for (Clip& clip : std::exchange(pending_, nullptr)())
        mixer_.addClip(std::move(clip));
}

bool AudioSystem::openDevice() {
    makeClips();
    // A device that failed to open is kept, so later calls return false again without another try.
    if (!device_) device_ = std::make_unique<AudioDevice>(mixer_);
    return device_->isOpen();
}

VoiceId AudioSystem::play(std::string_view clip, float volume, bool loop, float pitch) {
    makeClips();
    int index = mixer_.findClip(clip);
    if (index < 0) {
        // Names already reported are remembered, so a sound asked for every frame logs one line.
        if (std::find(unknown_.begin(), unknown_.end(), clip) == unknown_.end()) {
            unknown_.emplace_back(clip);
            logLine(LogLevel::warning, "audio: no clip \"" + std::string(clip) + "\"");
        }
        return {};
    }
    VoiceId voice = mixer_.play(index, volume, loop);
    // A new voice starts at rate 1, so only another pitch needs the extra call.
    if (pitch != 1.0f) mixer_.setPitch(voice, pitch);
    return voice;
}

void AudioSystem::frameEnd() {
    applySwitches();
}

void AudioSystem::applySwitches() {
    mixer_.setPaused(audioPaused());
    mixer_.setMasterVolume(masterVolume());
    mixer_.setEffectsVolume(effectsVolume());
}

AudioSystem* currentAudio() {
    return Engine::exists() ? Engine::current().system<AudioSystem>() : nullptr;
}

} // namespace furrow
