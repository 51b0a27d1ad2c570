/*
 * Steps a stored index through CameraArray, switching off the object at the old index and
 * switching on the one at the new.
 */
#include "props/CameraChangerScript.h"

#include "platform/Object.h"
#include "platform/Registry.h"

namespace furrow {

void CameraChangerScript::CameraChnagerFunction() {
    const int n = static_cast<int>(CameraArray.size());
    // An index outside the array (a scene error) would read past it; start
    // the cycle over instead.
    if (n == 0) return;
    if (IncreamentCamera < 0 || IncreamentCamera >= n) IncreamentCamera = 0;
    // An empty entry is skipped but still takes its turn in the cycle, so after some calls no
    // camera from the array may have been switched on.
    if (Object* shown = CameraArray[static_cast<std::size_t>(IncreamentCamera)].get())
        shown->setActive(false);
    ++IncreamentCamera;
    // With four entries, index 3 becomes 4 and wraps to 0 before it is used to read the array.
    if (IncreamentCamera == n) IncreamentCamera = 0;
    if (Object* next = CameraArray[static_cast<std::size_t>(IncreamentCamera)].get())
        next->setActive(true);
}

void CameraChangerScript::describe(ClassBuilder<CameraChangerScript>& c) {
    c.field("CameraArray", &CameraChangerScript::CameraArray)
        .field("IncreamentCamera", &CameraChangerScript::IncreamentCamera)
        .field("TotalNumber_Of_Cameras", &CameraChangerScript::TotalNumber_Of_Cameras)
        .op("CameraChnagerFunction", &CameraChangerScript::CameraChnagerFunction);
}

} // namespace furrow
