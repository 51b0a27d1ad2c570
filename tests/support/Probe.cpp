/*
 * Supplies the shared test set-up: a journal of component calls, the Probe that writes to it, and
 * a fixture that starts each test with fresh state. Probes add their lines through note, and the
 * fixture clears the journal before it builds its engine. A probe can also be told to throw, from
 * its update or from a coroutine.
 */
#include "support/Probe.h"

#include "app/Classes.h"
#include "platform/Registry.h"

#include <stdexcept>

namespace furrow::test {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

bool Probe::recordFrames = false;

// Writes lines such as "Car.start". The three per-frame events are dropped unless recordFrames is
// set.
void Probe::note(const std::string& what) {
    if (!recordFrames && (what == "update" || what == "late" || what == "fixed")) return;
    journal().push_back(object().name + "." + what);
}

void Probe::update() {
    note("update");
    if (fault == "update") throw std::runtime_error("probe fault");
    if (fault == "sequence") {
        // Cleared first, so that later updates do not start the sequence again; an "update" fault
        // stays set and throws every time.
        fault.clear();
        startCoroutine(failLater());
    }
}

Task Probe::failLater() {
    // Waits a frame, so the exception leaves a resumed coroutine and not the update that started
    // it.
    co_await nextFrame();
    throw std::runtime_error("probe fault");
}

void Probe::describe(ClassBuilder<Probe>& c) {
    c.field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("other", &Probe::other)
        .field("list", &Probe::list)
        .field("fault", &Probe::fault)
        .op("ping", &Probe::ping)
        .op("hide", &Probe::hide)
        .op("named", &Probe::named)
        .op("numbered", &Probe::numbered)
        .op("touched", &Probe::touched);
}

void registerTestClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerClasses();
    Registry::global().add<Probe>("Probe");
}

namespace {
std::unique_ptr<Store> freshStore() {
    registerTestClasses();
    journal().clear();
    Probe::recordFrames = false;
    return openMemoryStore();
}
} // namespace

// The store is declared before the engine, so freshStore has registered the classes and cleared
// the journal by the time the engine is built. The same order lets the store outlive the engine
// that refers to it.
EngineFixture::EngineFixture() : store(freshStore()), engine(*store) {}

} // namespace furrow::test
