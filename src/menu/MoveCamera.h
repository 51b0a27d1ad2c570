#pragma once
// A free camera on the three mouse buttons: hold the primary to turn, the
// secondary to pan, the middle to move forward and back. The pointer's
// offset from where the button went down works like a joystick, applied
// once per frame.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

namespace furrow {

class MoveCamera : public Component {
  public:
    float turnSpeed = 4.0f; // degrees per frame per screen of offset
    float panSpeed = 4.0f;  // world units per frame per screen of offset
    float zoomSpeed = 4.0f; // world units per frame per screen height of offset
    Vec3 mouseOrigin{0.0f}; // pointer position when the button went down
    bool isPanning = false;
    bool isRotating = false;
    bool isZooming = false;

    void update() override;

    static void describe(ClassBuilder<MoveCamera>& c);
};

} // namespace furrow
