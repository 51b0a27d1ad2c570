#pragma once
// An orbit camera: keeps its object a fixed distance from a target and lets
// the player turn it around the target by dragging (mouse or one finger)
// anywhere but on the menu's buttons, within a pitch range; left alone it may
// turn slowly by itself.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace furrow {

class Rotation : public Component {
  public:
    Handle<Object> target;    // the object orbited
    float distance = 40.0f;   // from the target, world units
    float xSpeed = 250.0f;    // horizontal drag gain
    float ySpeed = 120.0f;    // vertical drag gain
    float yMinLimit = -20.0f; // pitch range, degrees
    float yMaxLimit = 80.0f;
    float rotationSpeed = 0.0f; // self-turning gain while nobody drags
    float x = 0.0f;             // yaw around the target, degrees
    float y = 0.0f;             // pitch, degrees
    float xx = 0.0f;            // unused
    float yy = 0.0f;            // unused
    Vec3 position{0.0f};        // last placement computed
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    static bool isDrag;         // a drag steers the orbit; shared by every orbit camera
    static bool isMousePressed; // a press is in progress
    float counter = 0.0f;       // time counted since a release
    Vec3 mouseUpPosition{0.0f};
    Vec3 mouseDownPosition{0.0f};
    float xMouseMoved = 0.0f; // pixels between press and release
    float yMouseMoved = 0.0f;
    static Handle<Rotation> instance; // the first orbit camera made

    // Brings an angle near [-360, 360] and clamps it into [min, max].
    static float ClampAngle(float angle, float min, float max);
    // Counts the frame time after a release; ends the drag soon after.
    void StartCounting();

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;

    static void describe(ClassBuilder<Rotation>& c);

  private:
    void place();
    Vec3 pointerAt(Vec2 eventPosition) const;
};

} // namespace furrow
