#pragma once
// A small particle emitter for the game's see-through effects: water spray,
// falling seeds, coin sparkle, the finish effect. It emits while its object
// is active, along its object's forward axis, and simulates in game time, so
// effects stand still while the game is paused.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace furrow {

struct Particle {
    Vec3 position{0.0f}; // world
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float sizeScale = 1.0f; // this particle's share of the emitter's size
};

class ParticleEmitter : public Component {
  public:
    float rate = 30.0f;    // particles per second
    int burst = 0;         // particles at once when the emitter comes on
    float duration = 0.0f; // seconds of emission after it comes on; 0 = as long as it is on
    float lifetime = 1.2f;
    float speed = 4.0f;
    float speedVariation = 0.3f; // fraction of speed, either way
    float spread = 15.0f;        // half-angle of the cone around forward, degrees
    float gravity = 0.0f;        // 1 falls like a stone, negative rises
    float drag = 0.0f;           // fraction of velocity lost per second
    Vec3 area{0.0f};             // emission box around the object, its own axes
    float startSize = 0.3f;
    float endSize = 0.1f;
    Color startColor{Vec4(1.0f)};
    Color endColor{Vec4(1.0f, 1.0f, 1.0f, 0.0f)};
    std::string blend = "alpha"; // "alpha", or "add" for glowing effects
    int maxParticles = 400;

    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle at its age.
    float sizeOf(const Particle& p) const;
    Vec4 colorOf(const Particle& p) const;
    // Advances the effect by that many seconds (the frame's game time).
    void simulate(float seconds);

    void update() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<ParticleEmitter>& c);

  private:
    void emit(int count);
    float random01();

    std::vector<Particle> particles_;
    float owed_ = 0.0f;   // fraction of a particle carried to the next frame
    float active_ = 0.0f; // seconds since it came on
    std::uint32_t rng_ = 0x9e3779b9u;
};

} // namespace furrow
