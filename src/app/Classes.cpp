/*
 * Fills the global class registry with the engine's component classes, then the game's, on the
 * first call; later calls return at once. A script's "Class.field" is looked up in that registry.
 */
#include "app/Classes.h"

#include "level/Register.h"
#include "menu/MenuClasses.h"
#include "missions/Register.h"
#include "platform/Registry.h"
#include "platform/anim/AnimComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/nav/NavComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "props/Register.h"
#include "state/StateClasses.h"

namespace furrow {

void registerClasses() {
    // Set before the registrars run, so a call made from within one of them returns immediately.
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::global();
    registerUiComponents(r);
    registerPhysicsComponents(r);
    registerRenderComponents(r);
    registerNavComponents(r);
    registerAnimationComponents(r);
    registerAudioComponents(r);
    registerPropsClasses(r);
    registerLevelClasses(r);
    registerMissionClasses(r);
    registerStateClasses(r);
    registerMenuClasses(r);
}

} // namespace furrow
