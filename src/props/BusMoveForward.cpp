#include "props/BusMoveForward.h"

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registry.h"

namespace furrow {

// The step is taken in the parent's frame: the object's own forward, shrunk by
// the parent's scale, lands on the same line as a step in world space without a
// walk up the parent chain and back for every car on every frame.
void stepForward(Object& o, float distance) {
    const Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3(1.0f);
    o.localPosition += o.localRotation * Vec3(0.0f, 0.0f, distance) / parentScale;
}

void BusMoveForward::update() {
    stepForward(object(), speed);
}

void BusMoveForward::Move() {
    logLine(LogLevel::debug, "BusMove");
}

void BusMoveForward::describe(ClassBuilder<BusMoveForward>& c) {
    c.field("speed", &BusMoveForward::speed).op("Move", &BusMoveForward::Move);
}

} // namespace furrow
