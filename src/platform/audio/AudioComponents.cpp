/*
 * Adds the AudioSource class to the registry under the key "AudioSource".
 */
#include "platform/audio/AudioComponents.h"

#include "platform/Registry.h"
#include "platform/audio/AudioSource.h"

namespace furrow {

void registerAudioComponents(Registry& registry) {
    registry.add<AudioSource>("AudioSource");
}

} // namespace furrow
