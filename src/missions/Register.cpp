#include "missions/Register.h"

#include "missions/Check_Collider.h"
#include "missions/Control.h"
#include "missions/Crop.h"
#include "missions/Damage.h"
#include "missions/FarmingScript.h"
#include "missions/Tractor_control.h"

namespace furrow {

void registerMissionClasses(Registry& r) {
    r.add<Tractor_control>("Tractor_control");
    r.add<FarmingScript>("FarmingScript");
    r.add<Check_Collider>("Check_Collider");
    r.add<Damage>("Damage");
    r.add<Crop>("Crop");
    r.add<Control>("Control");
}

} // namespace furrow
