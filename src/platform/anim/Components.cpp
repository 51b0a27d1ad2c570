/*
 * Adds Animator, ClipPlayer and AudioSource to the given registry, each under a key string equal
 * to its class name.
 */
#include "platform/anim/Components.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"

namespace furrow {

void registerAnimationAndSoundComponents(Registry& registry) {
    registry.add<Animator>("Animator");
    registry.add<ClipPlayer>("ClipPlayer");
    registry.add<AudioSource>("AudioSource");
}

} // namespace furrow
