/*
 * On being enabled, a vehicle's voice puts its two clips into the GameManager's shared engine
 * sources. Disabling it puts nothing back.
 */
#include "level/VehicleVoice.h"

#include "level/GameManager.h"
#include "platform/Registry.h"
#include "platform/audio/AudioSource.h"

namespace furrow {

namespace {

void voice(const Handle<Object>& sound, const std::string& clip) {
    Object* o = sound.get();
    AudioSource* source = o ? o->get<AudioSource>() : nullptr;
    // An empty name keeps the clip the source has, and an equal one returns here so that a running
    // loop is not started over.
    if (!source || clip.empty() || source->clip == clip) return;
    source->clip = clip;
    // A loop already sounding changes over at once.
    if (source->isPlaying()) source->play();
}

} // namespace

void VehicleVoice::onEnable() {
    if (GameManager* gm = GameManager::instance.get()) {
        voice(gm->Sound_eff, working);
        voice(gm->Sound_eff2, idle);
    }
}

void VehicleVoice::describe(ClassBuilder<VehicleVoice>& c) {
    c.field("working", &VehicleVoice::working).field("idle", &VehicleVoice::idle);
}

} // namespace furrow
