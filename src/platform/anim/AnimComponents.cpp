/*
 * Ties the names "Animator" and "ClipPlayer" to their component classes in the registry it is
 * given.
 */
#include "platform/anim/AnimComponents.h"

#include "platform/Registry.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"

namespace furrow {

void registerAnimationComponents(Registry& registry) {
    registry.add<Animator>("Animator");
    registry.add<ClipPlayer>("ClipPlayer");
}

} // namespace furrow
