#include "props/BusMoveForward.h"

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registry.h"

namespace furrow {

void stepForward(Object& o, float distance) {
    o.setPosition(o.position() + o.forward() * distance);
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
