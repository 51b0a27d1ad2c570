#include "props/Magnet.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace furrow {

void Magnet::start() {
    Engine& engine = Engine::current();
    coinDetectorObj = engine.findWithTag("Coin Detector");
    // Our vehicles keep their wide detector switched off between magnets:
    // find it on the vehicle in play.
    if (!coinDetectorObj)
        if (Object* player = engine.findWithTag("Player"))
            forEachInTree(*player, [&](Object& o) {
                if (!coinDetectorObj && o.tag == "Coin Detector") coinDetectorObj = &o;
            });
    if (coinDetectorObj) coinDetectorObj->setActive(false);
}

void Magnet::onTriggerEnter(Object& other) {
    if (other.tag != "Player") return;
    startCoroutine(ActivateCoin());
    // The first child is the magnet's look; the trigger volume stays.
    if (Object* first = object().child(0)) Engine::current().destroy(*first);
}

Task Magnet::ActivateCoin() {
    if (coinDetectorObj) coinDetectorObj->setActive(true);
    co_await wait(effectSeconds);
    if (coinDetectorObj) coinDetectorObj->setActive(false);
}

void Magnet::describe(ClassBuilder<Magnet>& c) {
    c.field("coinDetectorObj", &Magnet::coinDetectorObj);
}

} // namespace furrow
