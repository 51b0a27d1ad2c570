#pragma once

namespace furrow {

class Registry;

// Registers the navigation component (NavAgent).
void registerNavComponents(Registry& registry);

} // namespace furrow
