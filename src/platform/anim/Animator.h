#pragma once
// An animation controller: named boolean and float parameters that move parts
// of a model between poses, and motions that play while the controller is
// enabled. The game sets parameters by name (setBool("Open", true),
// setFloat("HandDown", 0.66f)) and switches motions on with the enabled flag.
//
// Each frame the parts' target pose is built up from their rest pose (their
// transform when the controller woke): every float parameter blends its
// "from" and "to" poses by its value, then every true boolean parameter lays
// its pose on top, later ones over earlier ones. The parts glide towards that
// pose at `speed`; motions are played over the result. All of it runs on game
// time, so it stands still while the game is paused.

#include "platform/Describe.h"
#include "platform/anim/Pose.h"

#include <string>
#include <string_view>
#include <vector>

namespace furrow {

struct BoolParameter {
    std::string name;
    bool value = false;
    std::vector<PartPose> pose; // where its parts go while it is true
};

struct FloatParameter {
    std::string name;
    float value = 0.0f;
    float min = 0.0f;           // the value at which the parts are in their "from" pose
    float max = 1.0f;           // ... and in their "to" pose
    std::vector<PartPose> from; // a part missing here starts from where it is
    std::vector<PartPose> to;
};

// A motion of one part while the controller is enabled: "once" goes from its
// "from" pose to its "to" pose and stays; "loop" goes there and back every
// `duration` seconds. A spin turns the part on and on about its own axes.
struct PartMotion {
    enum class Mode { Once, Loop };
    Handle<Object> target;
    Mode mode = Mode::Loop;
    float duration = 1.0f; // seconds of one run or one cycle
    float delay = 0.0f;    // seconds after enabling before it moves
    PoseValues from;       // what it leaves out is the part's pose without the motion
    PoseValues to;
    Vec3 spin{0.0f}; // degrees per second about x, y, z
};

template <> struct FieldTraits<BoolParameter> {
    static constexpr bool refs = true;
    static void load(BoolParameter& p, const nlohmann::json& j, RefResolver& refs);
    static std::optional<ScalarValue> read(const BoolParameter&) { return std::nullopt; }
    static void objects(const BoolParameter& p, std::vector<Object*>& out);
    static void remap(BoolParameter& p, const RemapFn& fn);
};

template <> struct FieldTraits<FloatParameter> {
    static constexpr bool refs = true;
    static void load(FloatParameter& p, const nlohmann::json& j, RefResolver& refs);
    static std::optional<ScalarValue> read(const FloatParameter&) { return std::nullopt; }
    static void objects(const FloatParameter& p, std::vector<Object*>& out);
    static void remap(FloatParameter& p, const RemapFn& fn);
};

template <> struct FieldTraits<PartMotion> {
    static constexpr bool refs = true;
    static void load(PartMotion& m, const nlohmann::json& j, RefResolver& refs);
    static std::optional<ScalarValue> read(const PartMotion&) { return std::nullopt; }
    static void objects(const PartMotion& m, std::vector<Object*>& out) {
        out.push_back(m.target.get());
    }
    static void remap(PartMotion& m, const RemapFn& fn) {
        FieldTraits<Handle<Object>>::remap(m.target, fn);
    }
};

class Animator : public Component {
  public:
    // How fast parts follow their parameters: about 1/speed seconds to cover
    // most of the way (0 jumps at once).
    float speed = 6.0f;
    std::vector<BoolParameter> bools;
    std::vector<FloatParameter> floats;
    std::vector<PartMotion> motions;

    // Parameters by name. An unknown name is logged once and changes nothing.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    void awake() override;
    void lateUpdate() override;

    static void describe(ClassBuilder<Animator>& c);

  private:
    std::vector<LocalPose> targetPose() const;
    void apply(const std::vector<LocalPose>& pose) const;
    void warn(std::string_view name) const;
    int partOf(const Handle<Object>& target) const;

    PartSet parts_;
    std::vector<LocalPose> current_; // the parameter-driven pose now
    float motionTime_ = 0.0f;        // game seconds run while enabled
    mutable std::vector<std::string> warned_;
};

} // namespace furrow
