#pragma once

namespace furrow {

class Registry;

// Registers the shared-state behaviours (checkpoint path, guide arrow).
void registerStateClasses(Registry& registry);

} // namespace furrow
