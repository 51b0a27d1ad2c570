/*
 * Loads parameters and part motions from JSON and turns them into local poses for the parts they
 * name. awake gathers those parts into parts_, whose indexes current_ and the pose vectors share,
 * so an object that is only in a list changed later is not moved until awake runs again. Setting a
 * parameter just stores its value. Each lateUpdate builds the target with targetPose, eases
 * current_ towards it, and lets apply add the motions and write the parts.
 */
#include "platform/anim/Animator.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace furrow {

namespace {

constexpr float kTwoPi = 6.28318530718f;

std::string loadName(const nlohmann::json& j) {
    const nlohmann::json* name = detail::member(j, "name");
    if (!name) throw FieldError("a parameter needs a \"name\"");
    return detail::loadString(*name);
}

// The list is emptied first, so a missing key leaves no old poses behind. An error gets the key in
// front, as in "from: ...", to tell which list it came from.
void loadPoses(std::vector<PartPose>& out, const nlohmann::json& j, const char* key,
               RefResolver& refs) {
    out.clear();
    if (const nlohmann::json* list = detail::member(j, key)) {
        try {
            FieldTraits<std::vector<PartPose>>::load(out, *list, refs);
        } catch (const FieldError& e) {
            throw FieldError(std::string(key) + ": " + e.what());
        }
    }
}

void listObjects(const std::vector<PartPose>& poses, std::vector<Object*>& out) {
    for (const PartPose& p : poses)
        out.push_back(p.target.get());
}

void remapAll(std::vector<PartPose>& poses, const RemapFn& fn) {
    for (PartPose& p : poses)
        FieldTraits<PartPose>::remap(p, fn);
}

// The first entry for a part wins; null means the list does not mention it.
const PoseValues* poseFor(const std::vector<PartPose>& poses, const Handle<Object>& target) {
    for (const PartPose& p : poses)
        if (p.target == target) return &p.values;
    return nullptr;
}

// The dot product is taken without its sign because the quaternions q and -q are the same
// rotation.
bool near(const LocalPose& a, const LocalPose& b) {
    constexpr float kClose = 1e-5f;
    return glm::all(glm::lessThan(glm::abs(a.position - b.position), Vec3(kClose))) &&
           glm::all(glm::lessThan(glm::abs(a.scale - b.scale), Vec3(kClose))) &&
           std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

// The clamp holds the result at 1 once u passes 1, which keeps a finished "once" motion in its
// "to" pose. For example, u = 0.25 gives 0.0625 * 2.5, about 0.156.
float smoothStep(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

} // namespace

// ---------------------------------------------------------------- data

void FieldTraits<BoolParameter>::load(BoolParameter& p, const nlohmann::json& j,
                                      RefResolver& refs) {
    detail::checkKeys(j, {"name", "value", "pose"});
    p.name = loadName(j);
    p.value = false;
    if (const nlohmann::json* v = detail::member(j, "value")) p.value = detail::loadBool(*v);
    loadPoses(p.pose, j, "pose", refs);
}

void FieldTraits<BoolParameter>::objects(const BoolParameter& p, std::vector<Object*>& out) {
    listObjects(p.pose, out);
}

void FieldTraits<BoolParameter>::remap(BoolParameter& p, const RemapFn& fn) {
    remapAll(p.pose, fn);
}

void FieldTraits<FloatParameter>::load(FloatParameter& p, const nlohmann::json& j,
                                       RefResolver& refs) {
    detail::checkKeys(j, {"name", "value", "min", "max", "from", "to"});
    // Starting from the defaults keeps values of an earlier load from surviving where the JSON
    // leaves a key out.
    p = FloatParameter{};
    p.name = loadName(j);
    if (const nlohmann::json* v = detail::member(j, "value")) p.value = detail::loadFloat(*v);
    if (const nlohmann::json* v = detail::member(j, "min")) p.min = detail::loadFloat(*v);
    if (const nlohmann::json* v = detail::member(j, "max")) p.max = detail::loadFloat(*v);
    // targetPose divides by max - min. Min may be the larger one: with min 1 and max 0, a value of
    // 0.25 gives -0.75 / -1 = 0.75 of the way to the "to" pose.
    if (p.min == p.max) throw FieldError("\"min\" and \"max\" must differ");
    loadPoses(p.from, j, "from", refs);
    loadPoses(p.to, j, "to", refs);
}

void FieldTraits<FloatParameter>::objects(const FloatParameter& p, std::vector<Object*>& out) {
    listObjects(p.from, out);
    listObjects(p.to, out);
}

void FieldTraits<FloatParameter>::remap(FloatParameter& p, const RemapFn& fn) {
    remapAll(p.from, fn);
    remapAll(p.to, fn);
}

void FieldTraits<PartMotion>::load(PartMotion& m, const nlohmann::json& j, RefResolver& refs) {
    detail::checkKeys(j, {"target", "mode", "duration", "delay", "from", "to", "spin"});
    m = PartMotion{};
    const nlohmann::json* target = detail::member(j, "target");
    m.target = target ? detail::loadObject(*target, refs) : refs.resolve(".");
    if (const nlohmann::json* mode = detail::member(j, "mode")) {
        std::string name = detail::loadString(*mode);
        if (name == "once")
            m.mode = PartMotion::Mode::Once;
        else if (name == "loop")
            m.mode = PartMotion::Mode::Loop;
        else
            throw FieldError("\"mode\" must be \"once\" or \"loop\", got \"" + name + "\"");
    }
    if (const nlohmann::json* d = detail::member(j, "duration")) m.duration = detail::loadFloat(*d);
    // apply divides the running time by the duration, so zero has to be refused here.
    if (m.duration <= 0.0f) throw FieldError("\"duration\" must be more than 0");
    if (const nlohmann::json* d = detail::member(j, "delay")) m.delay = detail::loadFloat(*d);
    try {
        if (const nlohmann::json* f = detail::member(j, "from"))
            m.from = detail::loadPoseValues(*f, {});
        if (const nlohmann::json* t = detail::member(j, "to"))
            m.to = detail::loadPoseValues(*t, {});
    } catch (const FieldError& e) {
        throw FieldError(std::string("pose: ") + e.what());
    }
    if (const nlohmann::json* s = detail::member(j, "spin")) m.spin = detail::loadVec3(*s);
}

void Animator::describe(ClassBuilder<Animator>& c) {
    c.field("speed", &Animator::speed)
        .field("bools", &Animator::bools)
        .field("floats", &Animator::floats)
        .field("motions", &Animator::motions);
}

// ---------------------------------------------------------------- parameters

void Animator::warn(std::string_view name) const {
    // warned_ keeps the names already reported, so a getter asked every frame logs one line and
    // not one per frame.
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    logLine(LogLevel::warning,
            "Animator on " + object().path() + " has no parameter \"" + std::string(name) + "\"");
}

void Animator::setBool(std::string_view name, bool value) {
    for (BoolParameter& p : bools)
        if (p.name == name) {
            // The parts do not move yet: the next lateUpdate sees the value and starts the glide.
            // If two parameters share a name, the first is the one set.
            p.value = value;
            return;
        }
    warn(name);
}

bool Animator::getBool(std::string_view name) const {
    for (const BoolParameter& p : bools)
        if (p.name == name) return p.value;
    warn(name);
    return false;
}

void Animator::setFloat(std::string_view name, float value) {
    for (FloatParameter& p : floats)
        if (p.name == name) {
            p.value = value;
            return;
        }
    warn(name);
}

float Animator::getFloat(std::string_view name) const {
    for (const FloatParameter& p : floats)
        if (p.name == name) return p.value;
    warn(name);
    return 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
    // Unlike the getters, this asks without logging, so it suits names that may be absent.
    return std::any_of(bools.begin(), bools.end(), [&](const auto& p) { return p.name == name; }) ||
           std::any_of(floats.begin(), floats.end(), [&](const auto& p) { return p.name == name; });
}

// ---------------------------------------------------------------- frames

int Animator::partOf(const Handle<Object>& target) const {
    return parts_.find(target.get());
}

void Animator::awake() {
    // The parts of all parameters and motions are collected before any pose is built, because
    // targetPose sizes its result by parts_ and current_ has to match that size in lateUpdate.
    parts_.clear();
    auto addAll = [&](const std::vector<PartPose>& poses) {
        for (const PartPose& p : poses)
            if (Object* o = p.target.get()) parts_.drive(parts_.add(*o), p.values);
    };
    for (const FloatParameter& f : floats) {
        addAll(f.from);
        addAll(f.to);
    }
    for (const BoolParameter& b : bools)
        addAll(b.pose);
    for (const PartMotion& m : motions)
        if (Object* o = m.target.get()) {
            int i = parts_.add(*o);
            parts_.drive(i, m.from);
            parts_.drive(i, m.to);
            // A spin changes the rotation even when neither "from" nor "to" mentions it, so it is
            // marked separately.
            parts_.drive(i, false, m.spin != Vec3(0.0f), false);
        }
    motionTime_ = 0.0f;
    current_ = targetPose(); // the scene's parameter values hold from the start
    apply(current_);
}

std::vector<LocalPose> Animator::targetPose() const {
    std::vector<LocalPose> pose(parts_.size());
    // Each part starts from rest on every call, so a parameter that is switched back leaves no
    // trace in the target.
    for (std::size_t i = 0; i < pose.size(); ++i)
        pose[i] = parts_.rest(static_cast<int>(i));
    for (const FloatParameter& f : floats) {
        // Values outside the range stop at its ends: with min 0 and max 2, 0.5 gives t = 0.25 and
        // 5 gives t = 1.
        float t = std::clamp((f.value - f.min) / (f.max - f.min), 0.0f, 1.0f);
        auto blendPart = [&](const Handle<Object>& target) {
            int i = partOf(target);
            if (i < 0) return;
            const PoseValues none;
            const PoseValues* a = poseFor(f.from, target);
            const PoseValues* b = poseFor(f.to, target);
            LocalPose& p = pose[static_cast<std::size_t>(i)];
            // p already holds what earlier float parameters did. A side without an entry for this
            // part uses p as it is, so the part moves between where it stood and the other side's
            // pose.
            p = blendPose(p.with(a ? *a : none), p.with(b ? *b : none), t);
        };
        for (const PartPose& p : f.to)
            blendPart(p.target);
        // Parts listed on both sides were blended above. A second pass would start from the first
        // one's result and could carry the part too far.
        for (const PartPose& p : f.from)
            if (!poseFor(f.to, p.target)) blendPart(p.target);
    }
    for (const BoolParameter& b : bools) {
        if (!b.value) continue;
        // The order of bools matters: where two true parameters give the same part different
        // values, the later one stays.
        for (const PartPose& p : b.pose)
            if (int i = partOf(p.target); i >= 0)
                pose[static_cast<std::size_t>(i)] =
                    pose[static_cast<std::size_t>(i)].with(p.values);
    }
    return pose;
}

void Animator::apply(const std::vector<LocalPose>& pose) const {
    // Motions work on a copy, so their movement does not feed back into current_ and the easing.
    std::vector<LocalPose> out = pose;
    for (const PartMotion& m : motions) {
        int i = partOf(m.target);
        if (i < 0) continue;
        // Until the delay is over t stays 0, so w is 0 and the part already holds the motion's
        // "from" pose.
        float t = std::max(motionTime_ - m.delay, 0.0f);
        float u = t / m.duration;
        // A loop follows a cosine from 0 to 1 and back in one duration. With duration 2, delay 1
        // and motionTime_ 2.5, t is 1.5, u is 0.75 and w is 0.5, on the way back.
        float w = m.mode == PartMotion::Mode::Once
                      ? smoothStep(u)
                      : 0.5f - 0.5f * std::cos(kTwoPi * (u - std::floor(u)));
        LocalPose& p = out[static_cast<std::size_t>(i)];
        // A second motion on the same part starts from this result, so the order of motions
        // counts.
        p = blendPose(p.with(m.from), p.with(m.to), w);
        if (m.spin != Vec3(0.0f)) {
            // Whole turns are dropped to keep the angles small: 90 degrees per second for 5 s is
            // 450, which becomes 90.
            Vec3 turned = glm::mod(m.spin * t, Vec3(360.0f));
            p.rotation = p.rotation * eulerDegrees(turned);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        parts_.write(static_cast<int>(i), out[i]);
}

void Animator::lateUpdate() {
    const float dt = static_cast<float>(Engine::current().time().deltaTime);
    motionTime_ += dt;
    std::vector<LocalPose> target = targetPose();
    // Each frame covers the same share of the way left, whatever the frame
    // rate: a smooth ease-out that never overshoots.
    const float share = speed > 0.0f ? 1.0f - std::exp(-speed * dt) : 1.0f;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        current_[i] = blendPose(current_[i], target[i], share);
        // An exponential approach gets ever closer without a definite end, so the last tiny step
        // is taken at once.
        if (near(current_[i], target[i])) current_[i] = target[i];
    }
    // This runs even when current_ has settled, because the motions still need a new pose each
    // frame.
    apply(current_);
}

} // namespace furrow
