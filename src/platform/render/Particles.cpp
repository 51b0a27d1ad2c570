/*
 * Keeps a list of short-lived particles in world space and ages, moves and replaces them on every
 * update. Enabling seeds the generator, zeroes the emission clocks and fires the burst. Each
 * update then hands the frame's time to simulate, which moves the living, drops the expired and
 * asks emit for as many new ones as the rate has earned. Size and colour are not stored but worked
 * out from a particle's age when asked for.
 */
#include "platform/render/Particles.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace furrow {

namespace {
constexpr float kGravity = 9.81f;
// Effects draw their own random numbers so that the game's stay reproducible.
std::uint32_t g_seeds = 0x2545f491u;
} // namespace

float ParticleEmitter::random01() {
    // A state of zero would stay zero through these shifts, so rng_ must never be seeded with it.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Only the top 24 bits are used: a float holds them exactly, so the result can never round up
    // to 1.
    return float(rng_ >> 8) / float(1u << 24);
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    // A lifetime of zero counts as finished and avoids the division. With the default sizes, age
    // 0.3 of lifetime 1.2 gives t = 0.25 and a size of 0.25 before sizeScale.
    float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return (startSize + (endSize - startSize) * t) * p.sizeScale;
}

Vec4 ParticleEmitter::colorOf(const Particle& p) const {
    float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return glm::mix(startColor.rgba, endColor.rgba, t);
}

void ParticleEmitter::emit(int count) {
    const Object& o = object();
    const Mat4 world = o.worldMatrix();
    const Quat rotation = o.rotation();
    // A spread of 0 sends everything along the object's +Z axis; 180 covers the whole sphere.
    const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        Particle p;
        Vec3 local = (Vec3(random01(), random01(), random01()) - 0.5f) * area;
        p.position = Vec3(world * Vec4(local, 1.0f));
        // A direction inside the cone, spread evenly over its cap.
        float cosAngle = 1.0f - random01() * (1.0f - std::cos(cone));
        float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
        float around = 2.0f * std::numbers::pi_v<float> * random01();
        Vec3 dir(sinAngle * std::cos(around), sinAngle * std::sin(around), cosAngle);
        float v = speed * (1.0f + speedVariation * (2.0f * random01() - 1.0f));
        p.velocity = rotation * dir * v;
        p.lifetime = lifetime * (0.8f + 0.4f * random01());
        p.sizeScale = 0.75f + 0.5f * random01();
        particles_.push_back(p);
    }
}

void ParticleEmitter::simulate(float seconds) {
    if (seconds <= 0.0f) return;
    const Vec3 fall(0.0f, -kGravity * gravity * seconds, 0.0f);
    // Held at zero so that a long step stops a particle instead of reversing it: drag 2 over 0.6 s
    // would give -0.2.
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * seconds;
    }
    // The expired go before emit runs, which frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    active_ += seconds;
    // Past its duration the emitter makes no more, but the particles already out live on.
    if (duration > 0.0f && active_ > duration) return;
    // At rate 30 and 60 frames a second each frame earns 0.5, so one particle appears every second
    // frame.
    owed_ += std::max(rate, 0.0f) * seconds;
    int count = int(owed_);
    owed_ -= float(count);
    emit(count);
}

void ParticleEmitter::update() {
    simulate(float(Engine::current().time().deltaTime));
}

void ParticleEmitter::onEnable() {
    // Each enabling steps the shared seed, so emitters differ from one another; the low bit keeps
    // the state from being zero.
    rng_ = (g_seeds += 0x9e3779b9u) | 1u;
    active_ = 0.0f;
    owed_ = 0.0f;
    emit(burst);
}

void ParticleEmitter::onDisable() {
    particles_.clear();
}

void ParticleEmitter::describe(ClassBuilder<ParticleEmitter>& c) {
    c.field("rate", &ParticleEmitter::rate)
        .field("burst", &ParticleEmitter::burst)
        .field("duration", &ParticleEmitter::duration)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speed", &ParticleEmitter::speed)
        .field("speedVariation", &ParticleEmitter::speedVariation)
        .field("spread", &ParticleEmitter::spread)
        .field("gravity", &ParticleEmitter::gravity)
        .field("drag", &ParticleEmitter::drag)
        .field("area", &ParticleEmitter::area)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("blend", &ParticleEmitter::blend)
        .field("maxParticles", &ParticleEmitter::maxParticles);
}

} // namespace furrow
