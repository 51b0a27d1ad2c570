#pragma once
// A behaviour that writes every hook it receives into a shared journal, so a
// test can check the order of calls across objects.

#include "platform/Describe.h"
#include "platform/Engine.h"

#include <string>
#include <vector>

namespace furrow::test {

std::vector<std::string>& journal();

class Probe : public Component {
  public:
    std::string label = "probe";
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    Handle<Object> other;
    std::vector<Handle<Object>> list;
    std::string fault; // "update" or "sequence": that step of the next update throws

    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override;
    void lateUpdate() override { note("late"); }
    void fixedUpdate() override { note("fixed"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void ping() { note("ping"); }
    void hide() { object().setActive(false); }
    void named(std::string text) { note("named " + text); }
    void numbered(int n) { note("numbered " + std::to_string(n)); }
    void touched(Object& o) { note("touched " + o.name); }

    static bool recordFrames; // update/late/fixed are noisy; off unless a test wants them
    static void describe(ClassBuilder<Probe>& c);

  private:
    void note(const std::string& what);
    Task failLater();
};

// Registers Probe and the engine's own components once.
void registerTestClasses();

// An engine over a memory store, with the classes registered.
struct EngineFixture {
    EngineFixture();
    std::unique_ptr<Store> store;
    Engine engine;
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
};

} // namespace furrow::test
