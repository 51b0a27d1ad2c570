/*
 * Enters the two behaviours in the registry, each under a text name equal to its class name.
 */
#include "state/StateClasses.h"

#include "platform/Registry.h"
#include "state/ArrowPointScript.h"
#include "state/MyPathManager.h"

namespace furrow {

void registerStateClasses(Registry& registry) {
    registry.add<MyPathManager>("MyPathManager");
    registry.add<ArrowPointScript>("ArrowPointScript");
}

} // namespace furrow
