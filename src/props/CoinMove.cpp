/*
 * Moves the coin towards the player that its Coin looked up, at that Coin's moveSpeed, and
 * destroys it on touching the player's bubble.
 */
#include "props/CoinMove.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "props/Coin.h"

namespace furrow {

void CoinMove::start() {
    coinScript = object().get<Coin>();
}

void CoinMove::update() {
    if (!coinScript || !coinScript->playerTransform) return;
    const Vec3 at = object().position();
    const Vec3 target = coinScript->playerTransform->position();
    const float step = coinScript->moveSpeed * float(Engine::current().time().deltaTime);
    const Vec3 to = target - at;
    const float distance = glm::length(to);
    // Landing on the target when the step covers the distance prevents overshoot and a division by
    // zero. At 17 units per second and 0.02 seconds the step is 0.34, so a coin 0.3 away arrives.
    object().setPosition(distance <= step || distance == 0.0f ? target : at + to / distance * step);
}

// Also while disabled: a resting coin is picked up by driving through it.
void CoinMove::onTriggerEnter(Object& other) {
    if (other.tag == "Player Bubble") Engine::current().destroy(object());
}

void CoinMove::describe(ClassBuilder<CoinMove>& c) {
    c.field("coinScript", &CoinMove::coinScript);
}

} // namespace furrow
