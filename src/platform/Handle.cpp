#include "platform/Handle.h"

namespace furrow {

namespace {

struct Slot {
    Trackable* target = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never used so that a zero index means "no object".
struct SlotTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> free;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

std::uint32_t acquire(Trackable* target) {
    SlotTable& t = table();
    if (!t.free.empty()) {
        std::uint32_t index = t.free.back();
        t.free.pop_back();
        t.slots[index].target = target;
        return index;
    }
    t.slots.push_back(Slot{target, 1});
    return static_cast<std::uint32_t>(t.slots.size() - 1);
}

} // namespace

Trackable::Trackable() : slot_(acquire(this)) {}

Trackable::Trackable(const Trackable&) : slot_(acquire(this)) {}

Trackable::~Trackable() {
    Slot& s = table().slots[slot_];
    s.target = nullptr;
    ++s.generation;
    table().free.push_back(slot_);
}

std::uint32_t Trackable::slotGeneration() const {
    return table().slots[slot_].generation;
}

Trackable* detail::slotTarget(std::uint32_t index, std::uint32_t generation) {
    const SlotTable& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.target : nullptr;
}

} // namespace furrow
