#pragma once

namespace furrow {

class Registry;

// The mission controllers and collision responders.
void registerMissionClasses(Registry& registry);

} // namespace furrow
