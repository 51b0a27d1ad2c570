#include "platform/render/Lighting.h"

#include "platform/Object.h"
#include "platform/Registry.h"

namespace furrow {

void Sun::describe(ClassBuilder<Sun>& c) {
    c.field("color", &Sun::color)
        .field("intensity", &Sun::intensity)
        .field("shadows", &Sun::shadows)
        .field("shadowStrength", &Sun::shadowStrength)
        .field("shadowDistance", &Sun::shadowDistance);
}

void Environment::describe(ClassBuilder<Environment>& c) {
    c.field("skyTop", &Environment::skyTop)
        .field("skyHorizon", &Environment::skyHorizon)
        .field("ground", &Environment::ground)
        .field("ambient", &Environment::ambient)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd);
}

LightingState lightingFrom(const Sun* sun, const Environment* environment) {
    LightingState s;
    const Sun defaultSun;
    const Environment defaultEnvironment;
    const Environment& e = environment ? *environment : defaultEnvironment;
    if (sun) {
        s.sunDirection = glm::normalize(sun->object().forward());
    } else {
        // Late morning, from behind the left shoulder of a camera looking north.
        s.sunDirection = glm::normalize(Vec3(0.45f, -0.8f, 0.4f));
    }
    const Sun& l = sun ? *sun : defaultSun;
    s.sunColor = Vec3(l.color.rgba) * l.intensity;
    s.shadows = l.shadows;
    s.shadowStrength = l.shadowStrength;
    s.shadowDistance = l.shadowDistance;
    s.skyTop = Vec3(e.skyTop.rgba);
    s.skyHorizon = Vec3(e.skyHorizon.rgba);
    s.ground = Vec3(e.ground.rgba);
    s.ambient = e.ambient;
    s.fogStart = e.fogStart;
    s.fogEnd = e.fogEnd;
    return s;
}

} // namespace furrow
