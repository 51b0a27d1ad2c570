#pragma once
// Registers the physics, vehicle and camera rig components
// under their data names.

namespace furrow {

class Registry;

void registerPhysicsComponents(Registry& registry);

} // namespace furrow
