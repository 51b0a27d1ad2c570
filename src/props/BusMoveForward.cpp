#include "props/BusMoveForward.h"

#include "platform/Log.h"
#include "platform/Object.h"

namespace furrow {

namespace {
void stepForward(Object& o, float speed) {
    o.setPosition(o.position() + o.forward() * speed);
}
} // namespace

void BusMoveForward::update() {
    stepForward(object(), speed);
}

void BusMoveForward::Move() {
    logLine("BusMove");
}

void BusMoveForward::describe(ClassBuilder<BusMoveForward>& c) {
    c.field("speed", &BusMoveForward::speed).op("Move", &BusMoveForward::Move);
}

void BusMoveForwardPlayer::update() {
    stepForward(object(), speed);
}

void BusMoveForwardPlayer::describe(ClassBuilder<BusMoveForwardPlayer>& c) {
    c.field("speed", &BusMoveForwardPlayer::speed);
}

} // namespace furrow
