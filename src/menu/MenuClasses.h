#pragma once

namespace furrow {

class Registry;

// Registers the menu scene's behaviours: the menu controller and garage, the
// level lock display, the advert panels, the menu cameras and their helpers.
void registerMenuClasses(Registry& registry);

} // namespace furrow
