#pragma once

#include "platform/Registry.h"

namespace furrow {

// The mission controllers and collision responders.
void registerMissionClasses(Registry& registry);

} // namespace furrow
