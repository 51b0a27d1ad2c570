/*
 * Plays one of two clips through the object's AudioSource each time a timer reaches an interval
 * drawn at random. PlaySound plays one at once and leaves that timer alone.
 */
#include "props/AnimalSounds.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/audio/AudioSource.h"

namespace furrow {

void AnimalSounds::play(int entry) {
    AudioSource* source = object().get<AudioSource>();
    // Fewer than three clips is a scene error; such an animal stays quiet.
    if (!source || entry >= int(sounds.size())) return;
    source->clip = sounds[std::size_t(entry)];
    source->play();
}

void AnimalSounds::update() {
    const int a = randomRange(1, 3);
    timer += float(Engine::current().time().deltaTime);
    // An interval still at 0 is due on the first update. Each call then draws the next wait
    // between minTime and maxTime, and time past the due moment is dropped.
    if (timer >= timeBetweenSounds) {
        play(a);
        timer = 0.0f;
        timeBetweenSounds = randomRange(minTime, maxTime);
    }
}

void AnimalSounds::PlaySound() {
    play(randomRange(1, 3));
}

void AnimalSounds::describe(ClassBuilder<AnimalSounds>& c) {
    c.field("sounds", &AnimalSounds::sounds)
        .field("timeBetweenSounds", &AnimalSounds::timeBetweenSounds)
        .field("timer", &AnimalSounds::timer)
        .field("minTime", &AnimalSounds::minTime)
        .field("maxTime", &AnimalSounds::maxTime)
        .op("PlaySound", &AnimalSounds::PlaySound);
}

} // namespace furrow
