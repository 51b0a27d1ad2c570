#pragma once
// A simple clip player for animals and crops: named clips of procedural part
// motion (a leg swings, a head bobs, a stalk bends over), one of them the
// default, cross-fades between them and a playback speed per clip. It runs on
// game time and only while enabled.
//
// A looping clip moves each of its parts around its rest pose along a sine:
// the track's amplitudes times sin(2 pi (frequency * t / length + phase)).
// A clip that does not loop eases each part from rest to rest + amplitude
// over its length and holds it there.

#include "platform/Describe.h"
#include "platform/anim/Pose.h"

#include <string>
#include <string_view>
#include <vector>

namespace furrow {

struct ClipTrack {
    Handle<Object> target;
    Vec3 rotation{0.0f};    // degrees about x, y, z at the crest
    Vec3 position{0.0f};    // local units
    Vec3 scale{0.0f};       // added to the rest scale
    float frequency = 1.0f; // cycles per clip length (a head bobs twice per stride)
    float phase = 0.0f;     // 0..1 of a cycle (the other legs start half a cycle later)
};

struct MotionClip {
    std::string name;
    float length = 1.0f; // seconds of one cycle at speed 1
    bool loop = true;
    float speed = 1.0f; // playback speed; 2 plays twice as fast
    std::vector<ClipTrack> tracks;
};

template <> struct FieldTraits<MotionClip> {
    static constexpr bool refs = true;
    static void load(MotionClip& c, const nlohmann::json& j, RefResolver& refs);
    static std::optional<ScalarValue> read(const MotionClip&) { return std::nullopt; }
    static void objects(const MotionClip& c, std::vector<Object*>& out);
    static void remap(MotionClip& c, const RemapFn& fn);
};

class ClipPlayer : public Component {
  public:
    std::vector<MotionClip> clips;
    std::string defaultClip;       // the clip play() plays
    bool playAutomatically = true; // play the default clip when the object first comes to life

    // Starts a clip at once from its beginning (the default clip without a name).
    // Unknown names are logged once and change nothing.
    void play();
    void play(std::string_view clip);
    // Fades the clip in and everything else out over that many seconds of
    // game time. Fading to the clip already playing or fading in changes nothing.
    void crossFade(std::string_view clip, float seconds = 0.25f);
    void stop();

    // Whether the clip is heard: playing or fading in, and not finished.
    bool isPlaying(std::string_view clip) const;
    bool isPlaying() const;
    // The clip faded in last, or "" when none plays.
    std::string_view currentClip() const;
    // Its weight in the pose now, 0..1.
    float weight(std::string_view clip) const;

    void setSpeed(std::string_view clip, float speed);
    float speed(std::string_view clip) const;

    void awake() override;
    void lateUpdate() override;

    static void describe(ClassBuilder<ClipPlayer>& c);

  private:
    struct Layer {
        int clip = -1;
        float time = 0.0f;   // seconds into the clip
        float weight = 0.0f; // now
        float target = 1.0f; // 1 fading in, 0 fading out
        float rate = 0.0f;   // weight per second; 0 = at once
    };

    struct Offset {
        Vec3 rotation{0.0f}, position{0.0f}, scale{0.0f};
    };

    int find(std::string_view clip) const;
    void warn(std::string_view clip) const;
    void pose() const;
    const std::vector<int>& partsOf(std::size_t clip) const;

    PartSet parts_;
    std::vector<Layer> layers_;
    // The part each track of each clip moves (-1: none), found once rather
    // than every frame, and the offsets of one pose.
    mutable std::vector<std::vector<int>> trackParts_;
    mutable std::vector<Offset> offsets_;
    mutable std::vector<std::string> warned_;
};

} // namespace furrow
