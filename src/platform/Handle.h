#pragma once
// Handles: a slot index plus a generation. The generation changes the moment
// an object or component is destroyed, so every handle to it reads empty at
// once, also handles kept in statics that outlive their scene.

#include <cstdint>
#include <vector>

namespace furrow {

// Base of everything a handle can point at (objects and components).
class Trackable {
  public:
    Trackable();
    Trackable(const Trackable&);
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable();

    std::uint32_t slotIndex() const { return slot_; }
    std::uint32_t slotGeneration() const;

  private:
    std::uint32_t slot_ = 0;
};

namespace detail {

struct Slot {
    Trackable* target = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never used so that a zero index means "no object".
struct SlotTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> free;
};

// Made on first use, so that handles in statics may outlive every scene. It
// lives here so that reading a handle, done all through every frame, is
// inlined at the reader instead of a call.
inline SlotTable& slotTable() {
    static SlotTable t;
    return t;
}

inline Trackable* slotTarget(std::uint32_t index, std::uint32_t generation) {
    const SlotTable& t = slotTable();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.target : nullptr;
}

} // namespace detail

template <class T> class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* target) {
        if (target) {
            index_ = target->slotIndex();
            generation_ = target->slotGeneration();
        }
    }
    template <class U>
    requires std::is_base_of_v<T, U> Handle(const Handle<U>& other) : Handle(other.get()) {}

    T* get() const {
        if (index_ == 0) return nullptr;
        return static_cast<T*>(detail::slotTarget(index_, generation_));
    }
    // The target, unless it is gone or a destroy of its object is pending
    // (it goes at the end of the frame): what has been destroyed should take
    // part in nothing more, even before it is gone.
    T* live() const {
        T* target = get();
        if constexpr (requires { target->destroyPending(); }) {
            if (target && target->destroyPending()) return nullptr;
        } else if constexpr (requires { target->object().destroyPending(); }) {
            if (target && target->object().destroyPending()) return nullptr;
        }
        return target;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

  private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace furrow
