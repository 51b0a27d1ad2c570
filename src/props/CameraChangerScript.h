#pragma once
// Cycles through a set of cameras: each call hides the one shown and shows
// the next, wrapping round at the end.

#include "platform/Describe.h"

#include <vector>

namespace furrow {

class CameraChangerScript : public Component {
  public:
    std::vector<Handle<Object>> CameraArray; // the cameras, in cycle order
    int IncreamentCamera = 0;                // index of the camera shown
    int TotalNumber_Of_Cameras = 4;          // kept for the scene; the cycle uses CameraArray

    void CameraChnagerFunction();

    static void describe(ClassBuilder<CameraChangerScript>& c);
};

} // namespace furrow
