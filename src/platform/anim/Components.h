#pragma once

namespace furrow {

class Registry;

// Registers the animation components (Animator, ClipPlayer) and the sound
// component (AudioSource).
void registerAnimationAndSoundComponents(Registry& registry);

} // namespace furrow
