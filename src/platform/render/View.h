#pragma once
// One camera's view of the frame, as the passes use it: matrices, where it
// stands and looks, its view volume and how large things come out on screen.

#include "platform/Math.h"
#include "platform/render/FrameScene.h"

namespace furrow {

class Camera;

// Parts smaller than this on screen (pixels of radius) are not drawn; parts
// up to the second size use their shape with fewer segments.
inline constexpr float kSmallestPixels = 0.6f;
inline constexpr float kFarDetailPixels = 14.0f;

struct View {
    Camera* camera = nullptr;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Frustum frustum;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    float pixelsPerUnit = 1.0f; // on screen, per world unit at distance 1 (or anywhere when flat)
    bool orthographic = false;

    // The camera's view of a picture of that many pixels.
    static View of(Camera& camera, Vec2 pixels);

    // How many pixels a sphere at that place spans across its radius.
    float pixelRadius(Vec3 center, float radius) const {
        if (orthographic) return radius * pixelsPerUnit;
        float depth = glm::dot(center - position, forward);
        return depth <= radius ? 1e6f : radius * pixelsPerUnit / depth;
    }
    bool shows(const PlacedPart& p) const {
        return frustum.touches(p.center, p.radius) &&
               pixelRadius(p.center, p.radius) >= kSmallestPixels;
    }
    int meshFor(const PlacedPart& p) const {
        return pixelRadius(p.center, p.radius) < kFarDetailPixels ? p.farMesh : p.mesh;
    }
};

} // namespace furrow
