// The fields of the farming levels as shipped, each laid out and turned its
// own way: the working area holds every patch, and the corner map shows the
// whole field.

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "play/PlayFixture.h"

#include <array>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// The four ground corners of an object's box collider, in world space.
std::array<Vec3, 4> groundCorners(const Object& o) {
    const BoxCollider& box = *o.get<BoxCollider>();
    const Vec3 half = box.size * 0.5f;
    std::array<Vec3, 4> corners;
    int i = 0;
    for (float x : {-half.x, half.x})
        for (float z : {-half.z, half.z})
            corners[std::size_t(i++)] = o.transformPoint(box.center + Vec3(x, 0.0f, z));
    return corners;
}

} // namespace

TEST(FarmingFields, TheAreaHoldsEveryPatchAndTheMapShowsTheWholeField) {
    for (int level = 16; level <= 23; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Play play;
        play.level(level);
        const std::string field = "Levels/Level" + std::to_string(level) + "/Site/Field";
        const Object& area = play.at(field + "/Area");
        const BoxCollider& box = *area.get<BoxCollider>();
        const std::vector<Object*>& patches = play.at(field + "/Patches").children();
        ASSERT_FALSE(patches.empty());
        for (const Object* patch : patches)
            for (Vec3 corner : groundCorners(*patch)) {
                const Vec3 local = area.inverseTransformPoint(corner) - box.center;
                EXPECT_LE(std::abs(local.x), box.size.x * 0.5f) << patch->name;
                EXPECT_LE(std::abs(local.z), box.size.z * 0.5f) << patch->name;
            }

        Object* map = play.engine.findWithTag("Map_Camera");
        ASSERT_NE(map, nullptr);
        const Camera& camera = *map->get<Camera>();
        for (Vec3 corner : groundCorners(area)) {
            const Vec3 seen = camera.worldToViewport(corner, Vec2(1280.0f, 720.0f));
            EXPECT_GT(seen.z, 0.0f);
            for (float v : {seen.x, seen.y}) {
                EXPECT_GT(v, 0.02f) << "the map cuts the field off";
                EXPECT_LT(v, 0.98f) << "the map cuts the field off";
            }
        }
    }
}
