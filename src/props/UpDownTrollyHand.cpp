/*
 * Publishes the first trolley arm started through _ins; later ones leave it alone while that
 * handle is set.
 */
#include "props/UpDownTrollyHand.h"

#include "platform/Registry.h"

namespace furrow {

Handle<UpDownTrollyHand> UpDownTrollyHand::_ins;

void UpDownTrollyHand::start() {
    if (!_ins) _ins = this;
}

void UpDownTrollyHand::describe(ClassBuilder<UpDownTrollyHand>& c) {
    describeArm(c);
    c.staticField("_ins", &UpDownTrollyHand::_ins);
}

} // namespace furrow
