#pragma once

namespace furrow {

class Registry;

// The level controller.
void registerLevelClasses(Registry& registry);

} // namespace furrow
