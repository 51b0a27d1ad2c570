/*
 * Reads partial poses from JSON, lays or blends them as whole local transforms, and writes the
 * result into objects. A channel missing from the JSON stays an empty optional all the way
 * through: with() keeps the base value for it, and drive() does not mark it. A PartSet is used in
 * order: add() captures the rest pose and gives an index, drive() marks channels for that index,
 * and write() then touches only those channels.
 */
#include "platform/anim/Pose.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace furrow {

LocalPose LocalPose::with(const PoseValues& pose) const {
    LocalPose t = *this;
    if (pose.position) t.position = *pose.position;
    if (pose.rotation) t.rotation = *pose.rotation;
    if (pose.scale) t.scale = *pose.scale;
    return t;
}

// At t = 0 this is a, at t = 1 it is b; t is not clamped here. Positions 2 and 6 at t = 0.25 give
// 3. Rotations go through slerp, which keeps them unit length.
LocalPose blendPose(const LocalPose& a, const LocalPose& b, float t) {
    return LocalPose{a.position + (b.position - a.position) * t,
                     glm::slerp(a.rotation, b.rotation, t), a.scale + (b.scale - a.scale) * t};
}

LocalPose localPoseOf(const Object& o) {
    return LocalPose{o.localPosition, o.localRotation, o.localScale};
}

namespace detail {

// The result points into j, so it is good only while j lives unchanged.
const nlohmann::json* member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

void checkKeys(const nlohmann::json& j, std::initializer_list<const char*> keys) {
    if (!j.is_object()) typeError(j, "an object {...}");
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
            throw FieldError("unknown key \"" + key + "\"");
    }
}

PoseValues loadPoseValues(const nlohmann::json& j, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) typeError(j, "a pose {\"position\", \"rotation\", \"scale\"}");
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        bool known =
            key == "position" || key == "rotation" || key == "scale" ||
            std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; });
        if (!known) throw FieldError("unknown key \"" + key + "\"");
    }
    PoseValues v;
    if (const auto* p = member(j, "position")) v.position = loadVec3(*p);
    if (const auto* r = member(j, "rotation")) v.rotation = loadRotation(*r);
    // A single number scales all three axes alike: 2 becomes (2, 2, 2).
    if (const auto* s = member(j, "scale"))
        v.scale = s->is_number() ? Vec3(loadFloat(*s)) : loadVec3(*s);
    return v;
}

} // namespace detail

void FieldTraits<PartPose>::load(PartPose& p, const nlohmann::json& j, RefResolver& refs) {
    p.values = detail::loadPoseValues(j, {"target"});
    const nlohmann::json* target = detail::member(j, "target");
    // Without a target, the part is whatever "." resolves to.
    p.target = target ? detail::loadObject(*target, refs) : refs.resolve(".");
}

int PartSet::add(Object& object) {
    // A second add returns the first index and keeps the first rest pose, so an object already
    // moved by animation does not get that pose as its rest.
    if (int i = find(&object); i >= 0) return i;
    parts_.push_back(Part{&object, localPoseOf(object)});
    return static_cast<int>(parts_.size()) - 1;
}

int PartSet::find(const Object* object) const {
    // Without this, null would match a part whose object is gone.
    if (!object) return -1;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].object.get() == object) return static_cast<int>(i);
    return -1;
}

// Flags only accumulate: several tracks can drive one part, and none switches off a channel that
// another needs.
void PartSet::drive(int i, bool position, bool rotation, bool scale) {
    Part& p = parts_[static_cast<std::size_t>(i)];
    p.position = p.position || position;
    p.rotation = p.rotation || rotation;
    p.scale = p.scale || scale;
}

void PartSet::write(int i, const LocalPose& pose) const {
    const Part& p = parts_[static_cast<std::size_t>(i)];
    Object* o = p.object.get();
    if (!o) return;
    if (p.position) o->localPosition = pose.position;
    if (p.rotation) o->localRotation = pose.rotation;
    if (p.scale) o->localScale = pose.scale;
}

} // namespace furrow
