/*
 * Checks how emitters create, move, age and drop particles. Most tests run an emitter on an engine
 * object through a number of frames and count the particles; others call the simulation or the
 * size and colour functions directly. Activation matters throughout: switching an object on
 * releases the burst, and switching it off empties the list. Settings that affect the burst must
 * therefore be in place before the object comes on.
 */
#include "platform/render/Particles.h"
#include "support/Probe.h"

#include <functional>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class ParticlesTest : public ::testing::Test, public EngineFixture {
  protected:
    ParticlesTest() { engine.loadSceneNow(std::make_unique<Scene>("Effects")); }
    // An emitter on an object that comes on once it is set up.
    ParticleEmitter& emitter(float rate, int burst = 0,
                             const std::function<void(ParticleEmitter&)>& setup = {}) {
        Object& o = engine.createObject("Effect");
        // Off before the emitter is added; otherwise it would come on with its default values and
        // the burst count set below would be too late.
        o.setActive(false);
        ParticleEmitter& e = o.add<ParticleEmitter>();
        e.rate = rate;
        e.burst = burst;
        // Without variation the speed is exactly the one set, which the velocity checks need.
        e.speedVariation = 0.0f;
        // The default argument is an empty function, and calling that would throw.
        if (setup) setup(e);
        o.setActive(true);
        return e;
    }
};

TEST_F(ParticlesTest, EmitsItsRateInGameTime) {
    ParticleEmitter& e = emitter(30.0f, 4);
    e.lifetime = 100.0f;
    EXPECT_EQ(e.particles().size(), 4u) << "the burst";
    frames(60); // one second
    // The burst of 4 plus 30 a second for one second; the tolerance of 1 allows for where the last
    // frame falls.
    EXPECT_NEAR(double(e.particles().size()), 34.0, 1.0);
    engine.setTimeScale(0.0);
    const Vec3 before = e.particles().front().position;
    frames(30);
    EXPECT_NEAR(double(e.particles().size()), 34.0, 1.0) << "paused: nothing comes out";
    EXPECT_EQ(e.particles().front().position, before) << "paused: nothing moves";
}

TEST_F(ParticlesTest, ParticlesLiveTheirLifetimeAndStopAtTheCap) {
    // The lifetime goes through the setup function because the 50 particles come out before the
    // helper returns.
    ParticleEmitter& e = emitter(0.0f, 50, [](ParticleEmitter& p) { p.lifetime = 0.5f; });
    frames(22); // 0.37 s: every particle lives at least 80 % of its lifetime
    EXPECT_EQ(e.particles().size(), 50u);
    // 38 frames in total are 0.633 s, past the longest life of 0.6 s; the 22 before were 0.367 s,
    // short of the shortest, 0.4 s.
    frames(16); // 0.63 s: at most 120 %
    EXPECT_TRUE(e.particles().empty());

    ParticleEmitter& capped = emitter(1000.0f);
    capped.maxParticles = 25;
    capped.lifetime = 10.0f;
    // Half a second at 1000 a second would give 500 particles. None dies within it, so the cap
    // alone holds the count at 25.
    frames(30);
    EXPECT_EQ(capped.particles().size(), 25u);
}

TEST_F(ParticlesTest, ADurationEndsTheEmission) {
    ParticleEmitter& e = emitter(60.0f);
    e.duration = 0.5f;
    e.lifetime = 10.0f;
    frames(60);
    // 60 a second for 0.5 s makes 30; an emitter that ignored its duration would have 60.
    EXPECT_NEAR(double(e.particles().size()), 30.0, 1.0);
}

TEST_F(ParticlesTest, FlyAlongForwardAndFallWithGravity) {
    ParticleEmitter& e = emitter(0.0f, 20, [](ParticleEmitter& p) {
        p.object().setRotation(eulerDegrees(Vec3(0, 90, 0))); // forward is +x
        p.spread = 0.0f;
        p.speed = 5.0f;
        p.gravity = 1.0f;
        p.lifetime = 10.0f;
    });
    for (const Particle& p : e.particles()) {
        EXPECT_NEAR(p.velocity.x, 5.0f, 1e-4f);
        EXPECT_NEAR(p.velocity.y, 0.0f, 1e-4f);
    }
    // One step of a whole second, without the engine's frames: gravity takes the vertical speed
    // from 0 to -9.81 while x advances by about 5.
    e.simulate(1.0f);
    for (const Particle& p : e.particles()) {
        EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
        EXPECT_GT(p.position.x, 4.9f);
    }
}

TEST_F(ParticlesTest, SizeAndColourFollowTheAge) {
    // Needs no object or engine: size and colour follow from the emitter's fields and the
    // particle's age alone.
    ParticleEmitter e;
    e.startSize = 1.0f;
    e.endSize = 3.0f;
    e.startColor.rgba = Vec4(1, 0, 0, 1);
    e.endColor.rgba = Vec4(0, 0, 1, 0);
    Particle p;
    p.lifetime = 2.0f;
    p.sizeScale = 1.0f;
    // Half of the lifetime of 2, so size and colour are midway: 1 + (3 - 1) * 0.5 = 2. An age of 5
    // would be 2.5 lifetimes and is held at 1.
    p.age = 1.0f;
    EXPECT_FLOAT_EQ(e.sizeOf(p), 2.0f);
    EXPECT_EQ(e.colorOf(p), Vec4(0.5f, 0, 0.5f, 0.5f));
    p.age = 5.0f;
    EXPECT_FLOAT_EQ(e.sizeOf(p), 3.0f) << "no further than the end values";
}

TEST_F(ParticlesTest, SwitchingTheObjectOffClearsTheEffect) {
    ParticleEmitter& e = emitter(30.0f, 10);
    frames(10);
    e.object().setActive(false);
    EXPECT_TRUE(e.particles().empty());
    e.object().setActive(true);
    // Exactly 10: the roughly 5 particles emitted over the ten frames are gone, and the burst is
    // released again.
    EXPECT_EQ(e.particles().size(), 10u) << "and on again it bursts afresh";
}

} // namespace
