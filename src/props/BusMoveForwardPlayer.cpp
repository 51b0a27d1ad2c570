/*
 * Advances its object through the stepForward that BusMoveForward also uses, so equal speeds move
 * both alike.
 */
#include "props/BusMoveForwardPlayer.h"

#include "platform/Registry.h"
#include "props/BusMoveForward.h"

namespace furrow {

void BusMoveForwardPlayer::update() {
    stepForward(object(), speed);
}

void BusMoveForwardPlayer::describe(ClassBuilder<BusMoveForwardPlayer>& c) {
    c.field("speed", &BusMoveForwardPlayer::speed);
}

} // namespace furrow
