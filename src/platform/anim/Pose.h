#pragma once
// Poses of a model's parts, as animation data: some of a part's local
// position, rotation and scale. What a pose leaves out the part keeps.

#include "platform/Fields.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace furrow {

struct PoseValues {
    std::optional<Vec3> position;
    std::optional<Quat> rotation; // written as angles in degrees
    std::optional<Vec3> scale;    // written as a number or [x, y, z]
};

// A local transform, whole.
struct LocalPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};

    // These values laid over this transform.
    LocalPose with(const PoseValues& pose) const;
};

LocalPose blendPose(const LocalPose& a, const LocalPose& b, float t);

// One part in a pose: {"target": "./Lid", "rotation": [-100, 0, 0]}.
struct PartPose {
    Handle<Object> target;
    PoseValues values;
};

namespace detail {
// Reads "position", "rotation" and "scale" of j; keys other than these and
// those in allowed are an error.
PoseValues loadPoseValues(const nlohmann::json& j, std::initializer_list<const char*> allowed);
// Throws unless j is an object whose keys are all among keys.
void checkKeys(const nlohmann::json& j, std::initializer_list<const char*> keys);
// The value under key, or null.
const nlohmann::json* member(const nlohmann::json& j, const char* key);
} // namespace detail

template <> struct FieldTraits<PartPose> {
    static constexpr bool refs = true;
    static void load(PartPose& p, const nlohmann::json& j, RefResolver& refs);
    static std::optional<ScalarValue> read(const PartPose&) { return std::nullopt; }
    static void objects(const PartPose& p, std::vector<Object*>& out) {
        out.push_back(p.target.get());
    }
    static void remap(PartPose& p, const RemapFn& fn) {
        FieldTraits<Handle<Object>>::remap(p.target, fn);
    }
};

// Keeps each distinct target once, in first-seen order, with its rest pose.
class PartSet {
  public:
    // The index of the part for that object, adding it with its current
    // local transform as its rest pose.
    int add(Object& object);
    // The index of the part for that object, -1 if it has none.
    int find(const Object* object) const;
    std::size_t size() const { return parts_.size(); }
    Object* object(int i) const { return parts_[static_cast<std::size_t>(i)].object.get(); }
    const LocalPose& rest(int i) const { return parts_[static_cast<std::size_t>(i)].rest; }
    void clear() { parts_.clear(); }
    // Marks channels of the part as driven by the animation.
    void drive(int i, bool position, bool rotation, bool scale);
    void drive(int i, const PoseValues& channels) {
        drive(i, channels.position.has_value(), channels.rotation.has_value(),
              channels.scale.has_value());
    }
    // Writes a pose into the part's object: only the channels that are driven.
    void write(int i, const LocalPose& pose) const;

  private:
    struct Part {
        Handle<Object> object;
        LocalPose rest;
        bool position = false, rotation = false, scale = false;
    };
    std::vector<Part> parts_;
};

LocalPose localPoseOf(const Object& o);

} // namespace furrow
