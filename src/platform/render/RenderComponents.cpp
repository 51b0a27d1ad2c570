/*
 * Ties each component type to the string it is registered under; renaming a C++ class leaves that
 * string as it was unless it is edited too.
 */
#include "platform/render/RenderComponents.h"

#include "platform/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Model.h"
#include "platform/render/Particles.h"

namespace furrow {

void registerRenderComponents(Registry& registry) {
    registry.add<Model>("Model");
    registry.add<Camera>("Camera");
    registry.add<Sun>("Sun");
    registry.add<Environment>("Environment");
    registry.add<ParticleEmitter>("ParticleEmitter");
}

} // namespace furrow
