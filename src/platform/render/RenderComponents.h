#pragma once
// Registers the renderer's components: Model, Camera, Sun, Environment,
// ParticleEmitter.

namespace furrow {

class Registry;

void registerRenderComponents(Registry& registry);

} // namespace furrow
