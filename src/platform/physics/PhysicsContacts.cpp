// Contacts: which collider pairs touched in a step, how that differs from
// the step before, and handing the resulting events to the components.

#include "platform/Fault.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldState.h"

#include <algorithm>

namespace furrow {

using namespace detail;

namespace {

// Static scenery never meets static scenery, and a body never meets its
// own colliders; everything else goes by layers.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* t0 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!t0 || !t1) return true;
        if (t0->body && t0->body == t1->body) return false;
        return t0->body || t1->body;
    }
};

bool isDynamic(const ColliderSlot& c) {
    return c.body && !c.body->kinematic;
}

} // namespace

namespace detail {

std::unique_ptr<btOverlapFilterCallback> makePairFilter() {
    return std::make_unique<PairFilter>();
}

// The collider a contact point or a ray hit stands for.
ColliderSlot* colliderOf(const btCollisionObject* object, int childIndex) {
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const auto& parts = tag->body->parts;
    if (childIndex >= 0 && std::size_t(childIndex) < parts.size())
        return parts[std::size_t(childIndex)];
    return parts.size() == 1 ? parts.front() : nullptr;
}

void dropPairsOf(WorldState& s, std::uint32_t serial) {
    for (auto it = s.pairs.begin(); it != s.pairs.end();)
        if (it->first.first == serial || it->first.second == serial)
            it = s.pairs.erase(it);
        else
            ++it;
}

} // namespace detail

namespace {

enum class EventKind { Enter, Stay, Exit, Contact };

struct Event {
    EventKind kind = EventKind::Enter;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

struct Touch {
    PairKey key;
    float distance = 0.0f;
};

// Every collider pair with contact points after a step, deepest point each.
std::vector<Touch> collectTouches(const WorldState& s) {
    std::vector<Touch> touches;
    const int n = s.dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = s.dispatcher->getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderSlot* c0 = colliderOf(m->getBody0(), pt.m_index0);
            ColliderSlot* c1 = colliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !layersMeet(*c0->collider, *c1->collider)) continue;
            PairKey key = std::minmax(c0->serial, c1->serial);
            touches.push_back({key, pt.getDistance()});
        }
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return x.key < y.key || (x.key == y.key && x.distance < y.distance);
    });
    // The first of each pair is its deepest point.
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  touches.end());
    return touches;
}

// Solid shapes that lose their contact points for this many steps at most
// are still touching: the simulation drops a resting or rolling body's points
// for a step now and then, and a cone pushed along is one hit, not several.
constexpr int kContactGrace = 5;

// Compares this step's touches with the pairs of the last step. A pair
// begins when two shapes actually overlap and lasts while the simulation
// keeps contact points for it, so resting contact does not flicker.
std::vector<Event> diffPairs(WorldState& s, const std::vector<Touch>& touches) {
    std::vector<Event> events;
    auto old = s.pairs.begin();
    auto now = touches.begin();
    while (old != s.pairs.end() || now != touches.end()) {
        if (now == touches.end() || (old != s.pairs.end() && old->first < now->key)) {
            if (old->second.trigger) {
                events.push_back({EventKind::Exit, old->first.first, old->first.second});
            } else if (++old->second.apart <= kContactGrace) {
                ++old;
                continue;
            }
            old = s.pairs.erase(old);
            continue;
        }
        const auto [a, b] = now->key;
        if (old != s.pairs.end() && old->first == now->key) {
            if (old->second.trigger) events.push_back({EventKind::Stay, a, b});
            old->second.apart = 0;
            ++old;
        } else if (now->distance <= 0.0f) {
            const ColliderSlot* ca = s.colliderBySerial(a);
            const ColliderSlot* cb = s.colliderBySerial(b);
            const bool trigger = ca->trigger || cb->trigger;
            s.pairs.emplace_hint(old, now->key, PairState{trigger});
            if (trigger) {
                events.push_back({EventKind::Enter, a, b});
                events.push_back({EventKind::Stay, a, b});
            } else if (isDynamic(*ca) || isDynamic(*cb)) {
                events.push_back({EventKind::Contact, a, b});
            }
        }
        ++now;
    }
    return events;
}

void callHook(Component& c, EventKind kind, Object& other) {
    switch (kind) {
    case EventKind::Enter: {
        callInto(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
        break;
    }
    case EventKind::Stay: {
        callInto(c, "onTriggerStay", [&] { c.onTriggerStay(other); });
        break;
    }
    case EventKind::Exit: {
        callInto(c, "onTriggerExit", [&] { c.onTriggerExit(other); });
        break;
    }
    case EventKind::Contact: {
        callInto(c, "onCollisionEnter", [&] { c.onCollisionEnter(other); });
        break;
    }
    }
}

// Hands one event to every component of an active receiver, disabled ones
// too: a resting coin's disabled flying behaviour still notices the vehicle
// driving through it. Handlers may switch objects off or destroy them: both
// objects are looked up again before every call.
void deliverTo(const Handle<Object>& receiver, EventKind kind, const Handle<Object>& other) {
    for (std::size_t i = 0;; ++i) {
        Object* o = receiver.live();
        Object* x = other.get();
        if (!o || !x || i >= o->components().size()) return;
        Component& c = *o->components()[i];
        if (o->activeInHierarchy()) callHook(c, kind, *x);
    }
}

} // namespace

void PhysicsWorld::deliverEvents() {
    WorldState& s = *state_;
    // The whole step's events are settled before any handler runs.
    const std::vector<Event> events = diffPairs(s, collectTouches(s));
    for (const Event& e : events) {
        // A collider that a handler switched off or destroyed in this step
        // takes part in no further event of it.
        const ColliderSlot* a = s.colliderBySerial(e.a);
        const ColliderSlot* b = s.colliderBySerial(e.b);
        if (!a || !b) continue;
        const Handle<Object> objA = &a->collider->object();
        const Handle<Object> objB = &b->collider->object();
        if (!objA.live() || !objB.live()) continue;
        Handle<Object> bodyA, bodyB;
        if (a->body && &a->body->body->object() != objA.get()) bodyA = &a->body->body->object();
        if (b->body && &b->body->body->object() != objB.get()) bodyB = &b->body->body->object();
        deliverTo(objA, e.kind, objB);
        deliverTo(bodyA, e.kind, objB);
        deliverTo(objB, e.kind, objA);
        deliverTo(bodyB, e.kind, objA);
    }
}

} // namespace furrow
