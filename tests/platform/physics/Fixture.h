#pragma once
// A small world for physics tests: an engine with the physics system, a
// scene built in code, and one physics step per frame.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/Probe.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace furrow::test {

// Notes every physics event its object receives, as "kind Other".
class EventLog : public Component {
  public:
    std::vector<std::string> events;
    void onTriggerEnter(Object& o) override { events.push_back("enter " + o.name); }
    void onTriggerStay(Object& o) override { events.push_back("stay " + o.name); }
    void onTriggerExit(Object& o) override { events.push_back("exit " + o.name); }
    void onCollisionEnter(Object& o) override { events.push_back("contact " + o.name); }

    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            if (e == event) ++n;
        return n;
    }
    // Each distinct event with how often it came, for whole-log comparisons.
    std::map<std::string, int> tally() const {
        std::map<std::string, int> t;
        for (const auto& e : events)
            ++t[e];
        return t;
    }
};

class PhysicsTest : public ::testing::Test, public EngineFixture {
  protected:
    PhysicsWorld physics{engine};
    std::unique_ptr<Scene> building = std::make_unique<Scene>("Physics");

    Object& make(const std::string& name, Vec3 position, Object* parent = nullptr) {
        Object& o = building->create(name, parent);
        o.localPosition = position;
        return o;
    }
    // A static box whose top face is at height 0.
    Object& ground(Vec3 size = Vec3(200.0f, 1.0f, 200.0f)) {
        Object& g = make("Ground", Vec3(0.0f, -size.y * 0.5f, 0.0f));
        g.add<BoxCollider>().size = size;
        return g;
    }
    Object& trigger(const std::string& name, Vec3 position, Vec3 size) {
        Object& t = make(name, position);
        auto& box = t.add<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        t.add<EventLog>();
        return t;
    }
    // A floating ball (no gravity) that keeps whatever velocity it is given.
    Object& ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        Object& b = make(name, position);
        auto& body = b.add<RigidBody>();
        body.useGravity = false;
        body.angularDrag = 0.0f;
        b.add<SphereCollider>().radius = radius;
        b.add<EventLog>();
        return b;
    }
    void load() { engine.loadSceneNow(std::move(building)); }
    Object& find(const std::string& path) { return *engine.scene().find(path); }
    EventLog& log(const std::string& path) { return *find(path).get<EventLog>(); }
    // Frames of exactly one physics step each.
    void steps(int n) { frames(n, Time::fixedStep); }
};

} // namespace furrow::test
