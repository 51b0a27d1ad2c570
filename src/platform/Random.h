#pragma once
// Game randomness. One generator of our own (not the standard library's
// distributions, whose results differ between library versions), seeded the
// same way at every engine start, so a run replays bit for bit.

#include "platform/Math.h"

#include <cstdint>

namespace furrow {

void seedRandom(std::uint64_t seed);

// A float in [lo, hi].
float randomRange(float lo, float hi);
// A whole number in [lo, hiExclusive); lo when the range is empty.
int randomRange(int lo, int hiExclusive);
// A point drawn evenly from inside the sphere of radius 1 around the origin.
Vec3 randomInsideUnitSphere();

} // namespace furrow
