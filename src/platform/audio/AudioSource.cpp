/*
 * Plays one clip per source through the current AudioSystem, looked up afresh on each call, so a
 * source does nothing audible when there is none. voice_ is the link to the sound play() started:
 * stop(), isPlaying() and the setters act through it, while one-shots are not tracked. Enabling
 * and disabling drive play() and stop().
 */
#include "platform/audio/AudioSource.h"

#include "platform/Registry.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>

namespace furrow {

void AudioSource::awake() {
    // A copy of a playing template starts silent.
    voice_ = {};
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::play() {
    AudioSystem* audio = currentAudio();
    if (!audio || !isActiveAndEnabled()) return;
    // The old voice must be stopped before voice_ is overwritten, or nothing could stop it any
    // more. It ends even when the new clip turns out to be unknown.
    audio->mixer().stop(voice_);
    voice_ = audio->play(clip, std::max(volume, 0.0f), loop, pitch);
}

void AudioSource::stop() {
    if (AudioSystem* audio = currentAudio()) audio->mixer().stop(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = currentAudio();
    return audio && audio->mixer().isPlaying(voice_);
}

void AudioSource::playOneShot(const std::string& oneShot, float volumeScale) {
    AudioSystem* audio = currentAudio();
    if (!audio || !isActiveAndEnabled()) return;
    // The voice id is dropped, so stop() and the setters do not reach this sound.
    audio->play(oneShot, std::max(volume * volumeScale, 0.0f), false, pitch);
}

void AudioSource::setVolume(float v) {
    // The field keeps the value as given; only what goes to the mixer is raised to 0.
    volume = v;
    if (AudioSystem* audio = currentAudio()) audio->mixer().setVolume(voice_, std::max(v, 0.0f));
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (AudioSystem* audio = currentAudio()) audio->mixer().setPitch(voice_, p);
}

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

} // namespace furrow
