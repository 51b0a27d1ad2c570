#pragma once

namespace furrow {

class Registry;

// Registers the animation components (Animator, ClipPlayer).
void registerAnimationComponents(Registry& registry);

} // namespace furrow
