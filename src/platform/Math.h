#pragma once
// Vector types of the engine, and the few conversions every part needs.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace furrow {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from angles in degrees about x, then y, then z (applied z, x, y,
// the usual yaw-pitch-roll order for a level editor).
Quat eulerDegrees(Vec3 degrees);
Vec3 toEulerDegrees(Quat q);

// Rotation whose forward axis (+z) points along forward, with up as a hint.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

inline Quat identityRotation() {
    return Quat(1, 0, 0, 0);
}

} // namespace furrow
