#pragma once
// Scene lighting: a sun (the light shines along its object's forward axis)
// and the environment (sky gradient, hemisphere ambient light, fog). A scene
// without them gets a bright midday farm.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Fields.h"

namespace furrow {

class Sun : public Component {
  public:
    Color color{Vec4(1.0f, 0.96f, 0.88f, 1.0f)};
    float intensity = 1.1f;
    bool shadows = true;
    float shadowStrength = 0.7f;  // 0 no darkening .. 1 shadows get ambient light only
    float shadowDistance = 70.0f; // world units in front of the camera that get shadows

    static void describe(ClassBuilder<Sun>& c);
};

class Environment : public Component {
  public:
    Color skyTop{Vec4(0.30f, 0.56f, 0.90f, 1.0f)};
    Color skyHorizon{Vec4(0.78f, 0.89f, 0.97f, 1.0f)};
    Color ground{Vec4(0.55f, 0.60f, 0.45f, 1.0f)}; // below the horizon, and light from below
    float ambient = 0.55f;                         // strength of the sky and ground light
    float fogStart = 60.0f;                        // world units from the camera
    float fogEnd = 400.0f;                         // fully fogged (the horizon colour)

    static void describe(ClassBuilder<Environment>& c);
};

// What the renderer lights a frame with.
struct LightingState {
    Vec3 sunDirection{0.0f, -1.0f, 0.0f}; // where the light goes
    Vec3 sunColor{1.0f};                  // colour times intensity
    bool shadows = true;
    float shadowStrength = 0.7f;
    float shadowDistance = 70.0f;
    Vec3 skyTop{0.0f};
    Vec3 skyHorizon{0.0f};
    Vec3 ground{0.0f};
    float ambient = 0.55f;
    float fogStart = 60.0f;
    float fogEnd = 400.0f;
};

// From the scene's sun and environment; defaults for a missing one.
LightingState lightingFrom(const Sun* sun, const Environment* environment);

} // namespace furrow
