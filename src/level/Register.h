#pragma once

#include "platform/Registry.h"

namespace furrow {

// The level controller.
void registerLevelClasses(Registry& registry);

} // namespace furrow
