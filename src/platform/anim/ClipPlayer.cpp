/*
 * Plays clips as offsets added to the rest pose of the parts their tracks name. Each playing clip
 * is a layer holding its index in clips, its time and a weight that moves towards a target of 0 or
 * 1. play and crossFade change the layers, lateUpdate advances them and drops the faded ones, and
 * pose sums their weighted offsets and writes every part. Because layers and the cached part lists
 * hold indexes, clips must keep its order while anything plays.
 */
#include "platform/anim/ClipPlayer.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace furrow {

namespace {

constexpr float kTwoPi = 6.28318530718f;

ClipTrack loadTrack(const nlohmann::json& j, RefResolver& refs) {
    detail::checkKeys(j, {"target", "rotation", "position", "scale", "frequency", "phase"});
    ClipTrack t;
    const nlohmann::json* target = detail::member(j, "target");
    t.target = target ? detail::loadObject(*target, refs) : refs.resolve(".");
    if (const auto* v = detail::member(j, "rotation")) t.rotation = detail::loadVec3(*v);
    if (const auto* v = detail::member(j, "position")) t.position = detail::loadVec3(*v);
    // A single number stands for all three axes: 0.1 becomes (0.1, 0.1, 0.1). It is an offset
    // added to the rest scale, not a factor.
    if (const auto* v = detail::member(j, "scale"))
        t.scale = v->is_number() ? Vec3(detail::loadFloat(*v)) : detail::loadVec3(*v);
    if (const auto* v = detail::member(j, "frequency")) t.frequency = detail::loadFloat(*v);
    if (const auto* v = detail::member(j, "phase")) t.phase = detail::loadFloat(*v);
    return t;
}

} // namespace

void FieldTraits<MotionClip>::load(MotionClip& c, const nlohmann::json& j, RefResolver& refs) {
    detail::checkKeys(j, {"name", "length", "loop", "speed", "tracks"});
    c = MotionClip{};
    const nlohmann::json* name = detail::member(j, "name");
    if (!name) throw FieldError("a clip needs a \"name\"");
    c.name = detail::loadString(*name);
    if (const auto* v = detail::member(j, "length")) c.length = detail::loadFloat(*v);
    // pose divides the layer's time by the length.
    if (c.length <= 0.0f) throw FieldError("\"length\" must be more than 0");
    if (const auto* v = detail::member(j, "loop")) c.loop = detail::loadBool(*v);
    if (const auto* v = detail::member(j, "speed")) c.speed = detail::loadFloat(*v);
    if (const auto* tracks = detail::member(j, "tracks")) {
        std::size_t n = detail::arraySize(*tracks);
        for (std::size_t i = 0; i < n; ++i) {
            try {
                c.tracks.push_back(loadTrack(detail::arrayItem(*tracks, i), refs));
            } catch (const FieldError& e) {
                // The index tells which track failed, as in "tracks[2]: ...", counting from 0.
                throw FieldError("tracks[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
}

void FieldTraits<MotionClip>::objects(const MotionClip& c, std::vector<Object*>& out) {
    for (const ClipTrack& t : c.tracks)
        out.push_back(t.target.get());
}

void FieldTraits<MotionClip>::remap(MotionClip& c, const RemapFn& fn) {
    for (ClipTrack& t : c.tracks)
        FieldTraits<Handle<Object>>::remap(t.target, fn);
}

void ClipPlayer::describe(ClassBuilder<ClipPlayer>& c) {
    c.field("clips", &ClipPlayer::clips)
        .field("defaultClip", &ClipPlayer::defaultClip)
        .field("playAutomatically", &ClipPlayer::playAutomatically);
}

// ---------------------------------------------------------------- control

int ClipPlayer::find(std::string_view clip) const {
    // The first clip of that name wins. No layer holds -1, so callers that only compare indexes
    // need no check of their own for an unknown name.
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clip) return static_cast<int>(i);
    return -1;
}

void ClipPlayer::warn(std::string_view clip) const {
    if (std::find(warned_.begin(), warned_.end(), clip) != warned_.end()) return;
    warned_.emplace_back(clip);
    logLine(LogLevel::warning,
            "ClipPlayer on " + object().path() + " has no clip \"" + std::string(clip) + "\"");
}

void ClipPlayer::play() {
    play(defaultClip);
}

void ClipPlayer::play(std::string_view clip) {
    int i = find(clip);
    if (i < 0) {
        warn(clip);
        return;
    }
    // All other layers go at once and the clip starts at time 0 with full weight, even if it was
    // already playing.
    layers_.assign(1, Layer{i, 0.0f, 1.0f, 1.0f, 0.0f});
}

void ClipPlayer::crossFade(std::string_view clip, float seconds) {
    int i = find(clip);
    if (i < 0) {
        warn(clip);
        return;
    }
    // A repeated call for the clip already coming in does not restart its fade. A finished clip
    // that does not loop also keeps its layer, so play is what runs it again.
    if (!layers_.empty() && layers_.back().clip == i && layers_.back().target == 1.0f) return;
    if (seconds <= 0.0f) {
        play(clip);
        return;
    }
    // The rate is weight per second: a fade of 0.25 s gives 4, and a layer already down to 0.5 is
    // gone after 0.125 s.
    const float rate = 1.0f / seconds;
    Layer in{i, 0.0f, 0.0f, 1.0f, rate};
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->clip == i) {
            // Fading back to a clip that was on its way out: it goes on from where it is.
            in.time = it->time;
            in.weight = it->weight;
            it = layers_.erase(it);
            continue;
        }
        // Outgoing layers fall at the rate the new one rises. From one full layer, 0.1 s into a
        // 0.25 s fade, the weights are 0.6 and 0.4.
        it->target = 0.0f;
        it->rate = rate;
        ++it;
    }
    layers_.push_back(in);
}

void ClipPlayer::stop() {
    layers_.clear();
    // With no layers left all offsets are zero, so the parts return to rest now and not at the
    // next lateUpdate.
    pose();
}

bool ClipPlayer::isPlaying(std::string_view clip) const {
    int i = find(clip);
    for (const Layer& l : layers_) {
        // A layer that is fading out does not count as playing, although it still moves its parts.
        if (l.clip != i || l.target != 1.0f) continue;
        const MotionClip& c = clips[static_cast<std::size_t>(i)];
        // A clip that does not loop stops counting at its end, while its layer goes on holding the
        // final pose.
        return c.loop || l.time < c.length;
    }
    return false;
}

bool ClipPlayer::isPlaying() const {
    std::string_view clip = currentClip();
    return !clip.empty() && isPlaying(clip);
}

std::string_view ClipPlayer::currentClip() const {
    // Newest layer first. The view points into the clip's own name, so it is good only while that
    // string is unchanged.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if (it->target == 1.0f) return clips[static_cast<std::size_t>(it->clip)].name;
    return {};
}

float ClipPlayer::weight(std::string_view clip) const {
    int i = find(clip);
    // A clip has at most one layer, since play replaces them all and crossFade takes out the old
    // one before adding the new.
    for (const Layer& l : layers_)
        if (l.clip == i) return l.weight;
    return 0.0f;
}

void ClipPlayer::setSpeed(std::string_view clip, float s) {
    int i = find(clip);
    if (i < 0) {
        warn(clip);
        return;
    }
    // The speed belongs to the clip and not to its layer, so it also holds for later plays.
    clips[static_cast<std::size_t>(i)].speed = s;
}

float ClipPlayer::speed(std::string_view clip) const {
    int i = find(clip);
    return i < 0 ? 0.0f : clips[static_cast<std::size_t>(i)].speed;
}

// ---------------------------------------------------------------- frames

void ClipPlayer::awake() {
    parts_.clear();
    // These cached indexes refer to the part set just cleared, so they have to go with it.
    trackParts_.clear();
    layers_.clear();
    for (const MotionClip& c : clips)
        for (const ClipTrack& t : c.tracks)
            if (Object* o = t.target.get())
                parts_.drive(parts_.add(*o), t.position != Vec3(0.0f), t.rotation != Vec3(0.0f),
                             t.scale != Vec3(0.0f));
    if (playAutomatically && !defaultClip.empty()) play(defaultClip);
    // Posing here shows the starting clip at time 0 without waiting for the first lateUpdate.
    pose();
}

void ClipPlayer::lateUpdate() {
    const float dt = static_cast<float>(Engine::current().time().deltaTime);
    for (Layer& l : layers_) {
        const MotionClip& c = clips[static_cast<std::size_t>(l.clip)];
        l.time += dt * c.speed;
        // A looping clip's time is not wrapped: the sine in pose repeats by itself, so a
        // fractional frequency makes no jump at the end of the length.
        if (!c.loop) l.time = std::min(l.time, c.length);
        if (l.rate <= 0.0f)
            l.weight = l.target;
        else if (l.weight < l.target)
            l.weight = std::min(l.target, l.weight + l.rate * dt);
        else
            l.weight = std::max(l.target, l.weight - l.rate * dt);
    }
    // A layer fading in may also have weight 0, so the target is tested too. Erasing before pose
    // keeps finished layers out of the sum.
    std::erase_if(layers_, [](const Layer& l) { return l.target == 0.0f && l.weight <= 0.0f; });
    pose();
}

const std::vector<int>& ClipPlayer::partsOf(std::size_t clip) const {
    // Part lists are filled in on first use and again when the number of clips or tracks differs;
    // awake clears them as well.
    if (trackParts_.size() != clips.size()) trackParts_.assign(clips.size(), {});
    std::vector<int>& parts = trackParts_[clip];
    const std::vector<ClipTrack>& tracks = clips[clip].tracks;
    if (parts.size() != tracks.size()) {
        parts.clear();
        // Tracks whose part is not in the set keep their place in the list, so entry k belongs to
        // track k; pose skips the negative ones.
        for (const ClipTrack& t : tracks)
            parts.push_back(parts_.find(t.target.get()));
    }
    return parts;
}

void ClipPlayer::pose() const {
    std::vector<Offset>& offsets = offsets_;
    offsets.assign(parts_.size(), Offset{});
    for (const Layer& l : layers_) {
        const MotionClip& c = clips[static_cast<std::size_t>(l.clip)];
        const std::vector<int>& parts = partsOf(static_cast<std::size_t>(l.clip));
        float u = l.time / c.length;
        for (std::size_t k = 0; k < c.tracks.size(); ++k) {
            const ClipTrack& t = c.tracks[k];
            const int i = parts[k];
            if (i < 0) continue;
            float s =
                c.loop ? std::sin(kTwoPi * (t.frequency * u + t.phase)) : u * u * (3.0f - 2.0f * u);
            Offset& o = offsets[static_cast<std::size_t>(i)];
            // Angles are summed in degrees over all layers and turned into one rotation at the
            // end.
            o.rotation += l.weight * s * t.rotation;
            o.position += l.weight * s * t.position;
            o.scale += l.weight * s * t.scale;
        }
    }
    // Parts that no layer touches are written too, which brings them back to rest once their clip
    // has gone.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const LocalPose& rest = parts_.rest(static_cast<int>(i));
        const Offset& o = offsets[i];
        parts_.write(static_cast<int>(i),
                     LocalPose{rest.position + o.position, rest.rotation * eulerDegrees(o.rotation),
                               rest.scale + o.scale});
    }
}

} // namespace furrow
