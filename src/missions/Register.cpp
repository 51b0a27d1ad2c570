/*
 * Adds the six mission classes to the registry by name and fills two GameManager hooks that reach
 * the running controllers.
 */
#include "missions/Register.h"

#include "level/GameManager.h"
#include "missions/Check_Collider.h"
#include "missions/Control.h"
#include "missions/Crop.h"
#include "missions/Damage.h"
#include "missions/FarmingScript.h"
#include "missions/Tractor_control.h"
#include "platform/Registry.h"

namespace furrow {

void registerMissionClasses(Registry& r) {
    r.add<Tractor_control>("Tractor_control");
    r.add<FarmingScript>("FarmingScript");
    r.add<Check_Collider>("Check_Collider");
    r.add<Damage>("Damage");
    r.add<Crop>("Crop");
    r.add<Control>("Control");

    // The hooks read _ins when called, not when installed, so they may be set before a controller
    // starts and skip one that is absent.
    GameManager::missions.startWatering = [] {
        if (FarmingScript::_ins) FarmingScript::_ins->Water_Field = true;
        if (Tractor_control::_ins) setActive(Tractor_control::_ins->WaterParticle_Field, true);
    };
    GameManager::missions.showInstructionCamera = [](bool shown) {
        if (Tractor_control::_ins) setActive(Tractor_control::_ins->Ins_Cam, shown);
    };
}

} // namespace furrow
