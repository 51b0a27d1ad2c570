// Fuzz target: any text as an automation script, played on the game's splash
// scene for a bounded number of frames. A script either runs or stops with a
// message (a scene it names may also fail to load); anything else is a finding.

#include "app/Classes.h"
#include "app/Script.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
// Enough frames for a script to reach its later lines, few enough to keep
// every run short whatever it asks to wait for.
constexpr int kFrames = 30;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    furrow::setLogEcho(false);
    furrow::registerClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace furrow;
    static const Content content(FURROW_SOURCE_CONTENT);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Store> store = openMemoryStore();
    try {
        Engine engine(
            *store, [](const std::string& name) { return content.loadScene(name); },
            content.sceneList());
        UiSystem ui(engine);
        PhysicsWorld physics(engine);
        engine.loadSceneNow("Splash");
        int frames = 0;
        ScriptRunner runner(engine, 1.0 / 60, [&] {
            if (++frames > kFrames) return false;
            engine.frame(1.0 / 60);
            return !engine.quitRequested();
        });
        runner.runText(text);
    } catch (const LoadError&) {
    }
    return 0;
}
