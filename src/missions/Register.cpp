#include "missions/Register.h"

#include "missions/FarmingScript.h"
#include "missions/Tractor_control.h"

namespace furrow {

void registerMissionClasses(Registry& r) {
    r.add<Tractor_control>("Tractor_control");
    r.add<FarmingScript>("FarmingScript");
}

} // namespace furrow
