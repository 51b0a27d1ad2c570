// A headless run is a pure function of its inputs: the same level played
// twice by the autopilot ends in the same state, to the last bit of every
// transform. Hash-ordered containers, uninitialised members or wall time in
// the simulation would break it.

#include "play/PlayFixture.h"

#include <cstdint>

using namespace furrow;
using namespace furrow::test;

namespace {

struct StateHash {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    void text(const std::string& s) { bytes(s.data(), s.size()); }
};

// Every object in hierarchy order: name, activity and placement.
std::uint64_t finalState(Play& play) {
    StateHash hash;
    for (Object* root : play.engine.allRoots())
        forEachInTree(*root, [&](Object& o) {
            hash.text(o.name);
            hash.value(o.activeInHierarchy());
            hash.value(o.localPosition);
            hash.value(o.localRotation);
            hash.value(o.localScale);
        });
    hash.text(play.autopilot.resultLine());
    hash.value(play.engine.time().frameCount);
    return hash.h;
}

TEST(Determinism, LevelsPlayedTwiceEndInTheSameState) {
    // Traffic, a long drive and a farming level.
    for (int level : {7, 10, 19}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::uint64_t first = 0;
        for (int run = 0; run < 2; ++run) {
            Play play;
            play.level(level);
            play.autoplay(400.0);
            ASSERT_TRUE(play.autopilot.decided());
            const std::uint64_t h = finalState(play);
            if (run == 0)
                first = h;
            else
                EXPECT_EQ(h, first);
        }
    }
}

} // namespace
