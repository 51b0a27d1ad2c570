/*
 * Keeps the class numbers and frame-hook masks that components share, and passes a component's
 * requests to the running engine. One table, built on first use, serves both the numbering and the
 * masks. Coroutines, timed calls and the two awaiters need a current engine, while setEnabled
 * checks that there is one before it turns to it.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Registry.h"

#include <typeindex>
#include <unordered_map>

namespace furrow {

namespace {
struct TypeNumbers {
    std::unordered_map<std::type_index, std::uint32_t> byType;
    std::vector<std::uint8_t> hooks{kAllFrameHooks}; // by number; 0 is no class
};

TypeNumbers& typeNumbers() {
    // Built at the first call, so classes can be noted while other sources' statics are still
    // being initialised.
    static TypeNumbers t;
    return t;
}
} // namespace

std::uint32_t detail::typeNumberOf(const std::type_info& type) {
    TypeNumbers& t = typeNumbers();
    // Slot 0 is already filled, so the size is the next free number: the first class gets 1.
    auto [it, added] = t.byType.try_emplace(type, std::uint32_t(t.hooks.size()));
    if (added) t.hooks.push_back(kAllFrameHooks);
    return it->second;
}

std::uint8_t detail::frameHooksOf(std::uint32_t typeNumber) {
    const TypeNumbers& t = typeNumbers();
    return typeNumber < t.hooks.size() ? t.hooks[typeNumber] : std::uint8_t(kAllFrameHooks);
}

void detail::setFrameHooks(std::uint32_t typeNumber, std::uint8_t hooks) {
    typeNumbers().hooks.at(typeNumber) = hooks;
}

const ClassInfo* Component::classInfo() const {
    return Registry::global().of(*this);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before awake, or on an inactive object, only the flag changes and no hook runs.
    if (!object_ || !object_->live_ || !object_->activeInHierarchy_ || !awoken_) return;
    if (enabled) {
        onEnable();
        // A component that has started is not queued again, so enabling it later runs onEnable
        // alone.
        if (!started_ && Engine::exists()) Engine::current().queueStart(*this);
    } else {
        onDisable();
    }
    if (Engine::exists()) Engine::current().structureChanged();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::startCoroutine(Task task) {
    Engine::current().scheduleTask(*this, std::move(task));
}

void Component::invoke(std::string_view operation, float delay) {
    Engine::current().scheduleCall(*this, operation, delay, 0.0);
}

void Component::invokeRepeating(std::string_view operation, float delay, float period) {
    Engine::current().scheduleCall(*this, operation, delay, period);
}

void Component::cancelInvoke(std::string_view operation) {
    Engine::current().cancelCalls(*this, operation);
}

void Component::cancelInvoke() {
    Engine::current().cancelCalls(*this, {});
}

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
    Engine::current().suspendFor(h, seconds);
}

void WaitFrame::await_suspend(Task::Handle h) const noexcept {
    Engine::current().suspendFrame(h);
}

} // namespace furrow
