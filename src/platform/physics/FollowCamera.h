#pragma once
// The driving camera rig: trails its target from behind and above, eases
// after it in position and heading, and never ends up below the ground or
// behind a wall (things a vehicle pushes aside, like cones, do not count).
// The player may zoom and turn the view around the target.

#include "platform/Describe.h"
#include "platform/Math.h"

namespace furrow {

class FollowCamera : public Component {
  public:
    // --- data
    Handle<Object> target;        // the vehicle to follow; the game sets it
    float distance = 9.0f;        // behind the target, before zoom
    float height = 3.5f;          // above the target, before zoom
    float lookHeight = 1.2f;      // the point looked at, above the target
    float followRate = 10.0f;     // how fast the position catches up, per second
    float headingRate = 6.0f;     // how fast the view swings behind the target, per second
    float groundClearance = 0.6f; // kept between the camera and the ground
    float wallMargin = 0.3f;      // kept between the camera and anything solid
    float zoom = 1.0f;            // scales distance and height
    float minZoom = 0.5f;
    float maxZoom = 2.5f;
    float orbitYaw = 0.0f;   // degrees around the target, positive to the right
    float orbitPitch = 0.0f; // degrees up (positive) or down from the usual view

    // --- player controls
    void zoomBy(float factor); // 1.25 zooms out a step, 0.8 in
    void orbitBy(float yawDegrees, float pitchDegrees);
    void zoomIn() { zoomBy(0.8f); }
    void zoomOut() { zoomBy(1.25f); }
    void orbitLeft() { orbitBy(-30.0f, 0.0f); }
    void orbitRight() { orbitBy(30.0f, 0.0f); }
    void resetView();
    // Jumps straight to the resting view behind the target; done by itself
    // for a new target and when the target is teleported.
    void snap();

    void lateUpdate() override;
    static void describe(ClassBuilder<FollowCamera>& c);

  private:
    // Where the view would be with nothing in the way, around that point.
    Vec3 idealPosition(Vec3 pivot, float headingYaw) const;
    Vec3 lookPoint(const Object& target) const;

    Handle<Object> followed_; // the target the smoothed state belongs to
    Vec3 pivot_{0.0f};        // eased target position the view turns around
    float headingYaw_ = 0.0f; // eased heading, radians
    unsigned jumps_ = 0;      // the target's teleports when last snapped
    float reach_ = 1.0f;      // share of the way out the view may go, after walls
};

} // namespace furrow
