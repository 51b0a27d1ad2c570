/*
 * Gives each Trackable a slot in the shared table for its lifetime, reusing freed slots before
 * growing the table.
 */
#include "platform/Handle.h"

namespace furrow {

namespace {

using detail::Slot;
using detail::SlotTable;

SlotTable& table() {
    return detail::slotTable();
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

// A copy gets its own slot, so handles to the original never lead to it.
Trackable::Trackable(const Trackable&) : slot_(acquire(this)) {}

Trackable::~Trackable() {
    Slot& s = table().slots[slot_];
    s.target = nullptr;
    // A handle holding generation 1 finds 2 here and reads empty, even after reuse.
    ++s.generation;
    table().free.push_back(slot_);
}

std::uint32_t Trackable::slotGeneration() const {
    return table().slots[slot_].generation;
}

} // namespace furrow
