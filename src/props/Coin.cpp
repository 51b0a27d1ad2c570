#include "props/Coin.h"

#include "platform/Engine.h"

namespace furrow {

void Coin::start() {
    playerTransform = Engine::current().findWithTag("Player");
    coinMoveScript = object().get<CoinMove>();
}

void Coin::onTriggerEnter(Object& other) {
    if (other.tag == "Coin Detector" && coinMoveScript) coinMoveScript->setEnabled(true);
}

void Coin::describe(ClassBuilder<Coin>& c) {
    c.field("playerTransform", &Coin::playerTransform)
        .field("moveSpeed", &Coin::moveSpeed)
        .field("coinMoveScript", &Coin::coinMoveScript);
}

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
