/*
 * Lets a harvester cut the crop on touching its trigger.
 */
#include "missions/Crop.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/anim/ClipPlayer.h"

namespace furrow {

void Crop::onTriggerEnter(Object& other) {
    if (other.tag != "Harvester") return;
    if (ClipPlayer* clips = object().get<ClipPlayer>()) clips->play();
    // Removal is delayed so that the clip just started can be seen.
    Engine::current().destroy(object(), removeAfterSeconds);
}

void Crop::describe(ClassBuilder<Crop>&) {}

} // namespace furrow
