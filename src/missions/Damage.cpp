/*
 * A hit by a body tagged "Damage" queues Wait by name 0.8 seconds ahead, and Wait then fails the
 * level with reason.
 */
#include "missions/Damage.h"

#include "level/GameManager.h"
#include "platform/Registry.h"

namespace furrow {

void Damage::onCollisionEnter(Object& other) {
    if (other.tag == "Damage") invoke("Wait", delaySeconds);
}

void Damage::Wait() {
    if (gm) gm->failBecause(reason);
}

void Damage::describe(ClassBuilder<Damage>& c) {
    c.field("gm", &Damage::gm).field("reason", &Damage::reason).op("Wait", &Damage::Wait);
}

} // namespace furrow
