/*
 * Adds the component classes of this folder to the registry, each under a string equal to its C++
 * class name. ArmControl is left out because it is only the shared base of the two arms, with a
 * protected constructor. Each class added has its own static describe.
 */
#include "props/Register.h"

#include "platform/Registry.h"
#include "props/AnimalSounds.h"
#include "props/BusMoveForward.h"
#include "props/BusMoveForwardPlayer.h"
#include "props/CameraChangerScript.h"
#include "props/Coin.h"
#include "props/CoinMove.h"
#include "props/FSM.h"
#include "props/Magnet.h"
#include "props/Rotate.h"
#include "props/UpDownHand.h"
#include "props/UpDownTrollyHand.h"
#include "props/WheelMove.h"

namespace furrow {

void registerPropsClasses(Registry& r) {
    r.add<Rotate>("Rotate");
    r.add<WheelMove>("WheelMove");
    r.add<BusMoveForward>("BusMoveForward");
    r.add<BusMoveForwardPlayer>("BusMoveForwardPlayer");
    r.add<CameraChangerScript>("CameraChangerScript");
    r.add<Coin>("Coin");
    r.add<CoinMove>("CoinMove");
    r.add<Magnet>("Magnet");
    r.add<UpDownHand>("UpDownHand");
    r.add<UpDownTrollyHand>("UpDownTrollyHand");
    r.add<AnimalSounds>("AnimalSounds");
    r.add<FSM>("FSM");
}

} // namespace furrow
