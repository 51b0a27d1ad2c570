#pragma once
// Registers the physics, vehicle, camera rig and navigation components
// under their data names.

namespace furrow {

class Registry;

void registerPhysicsComponents(Registry& registry);

} // namespace furrow
