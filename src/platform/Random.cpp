#include "platform/Random.h"

namespace furrow {

namespace {

// splitmix64: small, fast and the same on every machine.
std::uint64_t g_state = 0x9e3779b97f4a7c15ull;

std::uint64_t next() {
    std::uint64_t z = (g_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace

void seedRandom(std::uint64_t seed) {
    g_state = seed;
}

float randomRange(float lo, float hi) {
    // 24 random bits give every float step of [0, 1] an equal chance.
    float unit = float(next() >> 40) / float(1 << 24);
    return lo + (hi - lo) * unit;
}

int randomRange(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    std::uint64_t span = std::uint64_t(std::int64_t(hiExclusive) - lo);
    return int(std::int64_t(lo) + std::int64_t(next() % span));
}

Vec3 randomInsideUnitSphere() {
    // Rejection from the enclosing cube: about half of the draws are kept.
    for (;;) {
        // One draw at a time: the order of a call's arguments is the compiler's
        // choice. z comes first, as the desktop build has always drawn them.
        const float z = randomRange(-1.0f, 1.0f);
        const float y = randomRange(-1.0f, 1.0f);
        const float x = randomRange(-1.0f, 1.0f);
        const Vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace furrow
