#include "missions/Responders.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/physics/Collider.h"

namespace furrow {

void Check_Collider::onCollisionEnter(Object& other) {
    if (other.tag != "Player") return;
    // The obstacle gives way: its mesh shape, or for obstacles built from
    // simple shapes their first one, no longer blocks or touches anything.
    if (MeshCollider* shape = object().get<MeshCollider>())
        shape->setEnabled(false);
    else if (Collider* any = object().get<Collider>())
        any->setEnabled(false);
}

void Check_Collider::describe(ClassBuilder<Check_Collider>&) {}

void Damage::onCollisionEnter(Object& other) {
    if (other.tag == "Damage") invoke("Wait", delaySeconds);
}

void Damage::Wait() {
    if (gm) gm->Failed();
}

void Damage::describe(ClassBuilder<Damage>& c) {
    c.field("gm", &Damage::gm).op("Wait", &Damage::Wait);
}

void Crop::onTriggerEnter(Object& other) {
    if (other.tag != "Harvester") return;
    if (ClipPlayer* clips = object().get<ClipPlayer>()) clips->play();
    Engine::current().destroy(object(), removeAfterSeconds);
}

void Crop::describe(ClassBuilder<Crop>&) {}

} // namespace furrow
