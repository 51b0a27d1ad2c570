/*
 * Finds the player and the CoinMove on the same object at start, then enables that CoinMove when a
 * coin detector enters the trigger. CoinMove reads its target and speed from here.
 */
#include "props/Coin.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "props/CoinMove.h"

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

} // namespace furrow
