#pragma once

namespace furrow {

class Registry;

// Coins, arms, movers, spinners, the camera switcher and animals.
void registerPropsClasses(Registry& registry);

} // namespace furrow
