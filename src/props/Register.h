#pragma once

#include "platform/Registry.h"

namespace furrow {

// Coins, arms, movers, spinners, the camera switcher and animals.
void registerPropsClasses(Registry& registry);

} // namespace furrow
