#pragma once
// Components live on scene objects. Game behaviours and engine pieces (camera,
// collider, text, ...) are all components; the engine calls the hooks below.

#include "platform/Handle.h"
#include "platform/Task.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace furrow {

class Object;
struct ClassInfo;

// The per-frame steps a component class overrides. The engine's frame lists
// hold only the components whose class has the step.
enum FrameHooks : std::uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kAllFrameHooks = 7,
};

class Component : public Trackable {
  public:
    Component() = default;
    Component(const Component& other) : Trackable(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    Object& object() const { return *object_; }
    // A small number for the component's own class, known once it is attached.
    std::uint32_t typeNumber() const { return typeNumber_; }
    // The registered description of this component's class, or null.
    const ClassInfo* classInfo() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Creation step: once, when the object is first active in the hierarchy.
    virtual void awake() {}
    // Start step: once, before the first frame in which the component runs.
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics events; other is the other collider's object.
    virtual void onTriggerEnter(Object& other) { (void)other; }
    virtual void onTriggerStay(Object& other) { (void)other; }
    virtual void onTriggerExit(Object& other) { (void)other; }
    virtual void onCollisionEnter(Object& other) { (void)other; }

    // Timed behaviour, all in game time; everything ends with the object.
    void startCoroutine(Task task);
    // Calls the named operation of this component once after delay seconds.
    void invoke(std::string_view operation, float delay);
    // Calls it after delay, then every period seconds, until cancelled.
    void invokeRepeating(std::string_view operation, float delay, float period);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();

  private:
    friend class Object;
    friend class Engine;

    Object* object_ = nullptr;
    std::uint32_t typeNumber_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

namespace detail {

// Numbers the component classes as they are first met, from 1.
std::uint32_t typeNumberOf(const std::type_info& type);
// The hooks of a numbered class; a class never described has all of them.
std::uint8_t frameHooksOf(std::uint32_t typeNumber);
void setFrameHooks(std::uint32_t typeNumber, std::uint8_t hooks);

// What a component class overrides, seen from its member pointers.
template <class C> constexpr std::uint8_t frameHooks() {
    using Step = void (Component::*)();
    std::uint8_t hooks = 0;
    if (!std::is_same_v<decltype(&C::fixedUpdate), Step>) hooks |= kFixedUpdateHook;
    if (!std::is_same_v<decltype(&C::update), Step>) hooks |= kUpdateHook;
    if (!std::is_same_v<decltype(&C::lateUpdate), Step>) hooks |= kLateUpdateHook;
    return hooks;
}

// Records the hooks of class C, once.
template <class C> void noteFrameHooks() {
    static const bool noted = (setFrameHooks(typeNumberOf(typeid(C)), frameHooks<C>()), true);
    (void)noted;
}

// For each class number: how far a component's T part lies from its start,
// or that it has none, learnt from one dynamic_cast per class.
template <class T> struct CastTable {
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MAX;
    std::vector<std::ptrdiff_t> offsets;
};
template <class T> inline CastTable<T> castTable{};

} // namespace detail

// The component as a T, or null: dynamic_cast, with its answer kept per class.
template <class T> T* componentAs(Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return &c;
    } else {
        using Table = detail::CastTable<T>;
        std::vector<std::ptrdiff_t>& offsets = detail::castTable<T>.offsets;
        const std::uint32_t n = c.typeNumber();
        if (n == 0) return dynamic_cast<T*>(&c);
        if (n >= offsets.size()) offsets.resize(n + 1, Table::kUnknown);
        std::ptrdiff_t& offset = offsets[n];
        if (offset == Table::kUnknown) {
            T* t = dynamic_cast<T*>(&c);
            offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(&c) : Table::kNone;
            return t;
        }
        if (offset == Table::kNone) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + offset);
    }
}

} // namespace furrow
