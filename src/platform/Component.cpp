#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Registry.h"

namespace furrow {

const ClassInfo* Component::classInfo() const {
    return Registry::global().of(*this);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->live_ || !object_->activeInHierarchy_ || !awoken_) return;
    if (enabled) {
        onEnable();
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
