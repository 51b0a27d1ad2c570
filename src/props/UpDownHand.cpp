/*
 * Publishes the first loader arm started through _ins, and adds that handle to the shared arm
 * description.
 */
#include "props/UpDownHand.h"

#include "platform/Registry.h"

namespace furrow {

Handle<UpDownHand> UpDownHand::_ins;

void UpDownHand::start() {
    if (!_ins) _ins = this;
}

void UpDownHand::describe(ClassBuilder<UpDownHand>& c) {
    describeArm(c);
    c.staticField("_ins", &UpDownHand::_ins);
}

} // namespace furrow
