#include "missions/Damage.h"

#include "level/GameManager.h"

namespace furrow {

void Damage::onCollisionEnter(Object& other) {
    if (other.tag == "Damage") invoke("Wait", delaySeconds);
}

void Damage::Wait() {
    if (gm) gm->Failed();
}

void Damage::describe(ClassBuilder<Damage>& c) {
    c.field("gm", &Damage::gm).op("Wait", &Damage::Wait);
}

} // namespace furrow
