/*
 * Gathers what the passes need from a camera in one go, so that culling and drawing work from the
 * same matrices, axes and frustum.
 */
#include "platform/render/View.h"

#include "platform/render/Camera.h"

namespace furrow {

View View::of(Camera& camera, Vec2 pixels) {
    View v;
    const float aspect = pixels.y > 0.0f ? pixels.x / pixels.y : 1.0f;
    v.camera = &camera;
    v.view = camera.viewMatrix();
    v.projection = camera.projectionMatrix(aspect);
    v.viewProjection = v.projection * v.view;
    const Object& o = camera.object();
    v.position = o.position();
    v.forward = glm::normalize(o.forward());
    v.right = glm::normalize(o.right());
    v.up = glm::normalize(o.up());
    v.frustum = Frustum::fromMatrix(v.viewProjection);
    v.nearPlane = camera.nearClipPlane;
    v.farPlane = camera.farClipPlane;
    v.orthographic = camera.orthographic;
    // In perspective, projection[1][1] is 1 over the tangent of half the vertical angle: 90
    // degrees at 1080 pixels gives 540.
    v.pixelsPerUnit = 0.5f * pixels.y * v.projection[1][1];
    return v;
}

} // namespace furrow
