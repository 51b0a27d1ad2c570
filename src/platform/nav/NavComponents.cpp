/*
 * Adds NavAgent to the registry it is given, under that name.
 */
#include "platform/nav/NavComponents.h"

#include "platform/Registry.h"
#include "platform/nav/NavAgent.h"

namespace furrow {

void registerNavComponents(Registry& registry) {
    registry.add<NavAgent>("NavAgent");
}

} // namespace furrow
