/*
 * Adds the level's classes to the registry, each under a string spelled like its class name.
 */
#include "level/Register.h"

#include "level/EngineIgnition.h"
#include "level/GameManager.h"
#include "level/HitFlash.h"
#include "level/KeyHint.h"
#include "level/Recover.h"
#include "level/ShowTogether.h"
#include "level/Speedometer.h"
#include "level/VehicleVoice.h"
#include "level/WinSummary.h"
#include "platform/Registry.h"

namespace furrow {

// The class is a template argument here, so a class added to this list needs its header included
// above as well.
void registerLevelClasses(Registry& r) {
    r.add<GameManager>("GameManager");
    r.add<EngineIgnition>("EngineIgnition");
    r.add<HitFlash>("HitFlash");
    r.add<KeyHint>("KeyHint");
    r.add<Recover>("Recover");
    r.add<ShowTogether>("ShowTogether");
    r.add<Speedometer>("Speedometer");
    r.add<VehicleVoice>("VehicleVoice");
    r.add<WinSummary>("WinSummary");
}

} // namespace furrow
