#pragma once
// What one frame draws, read from the scene in one walk: every model part
// placed in the world, the cameras, the lighting and the particle effects.
// No GL here, so it runs (and is tested) without a window.

#include "platform/Math.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mesh.h"
#include "platform/render/Model.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace furrow {

class Camera;
class Engine;
class ParticleEmitter;

// A mesh of the library by shape and segments.
using MeshKey = std::pair<Shape, int>;

struct PlacedPart {
    int mesh = 0;      // index into FrameScene::meshKeys
    int farMesh = 0;   // the same shape with fewer segments, for far away
    Mat4 world{1.0f};  // unit mesh to world
    Vec3 center{0.0f}; // bounding sphere, world
    float radius = 0.0f;
    Material material;
    Vec2 tiles{1.0f};
    bool castShadows = true;
    bool receiveShadows = true;
    bool transparent() const { return material.color.a < 0.999f; }
};

// The six planes of a view volume; spheres outside any are not drawn.
struct Frustum {
    std::array<Vec4, 6> planes{};
    static Frustum fromMatrix(const Mat4& viewProjection);
    bool touches(Vec3 center, float radius) const;
};

class FrameScene {
  public:
    // Reads the engine's scenes; reuses its buffers from frame to frame.
    void gather(Engine& engine);

    std::vector<PlacedPart> parts;
    std::vector<Camera*> cameras; // in drawing order
    std::vector<const ParticleEmitter*> emitters;
    LightingState lighting;
    int objects = 0;       // every object of the scenes
    int activeObjects = 0; // those active in the hierarchy

    // The mesh behind a PlacedPart::mesh index.
    const std::vector<MeshKey>& meshKeys() const { return keys_; }

  private:
    void visit(Object& o, const Mat4& parentWorld);
    int meshIndex(Shape shape, int segments);

    std::vector<MeshKey> keys_;
    std::vector<float> radii_;
    std::map<MeshKey, int> index_;
    std::vector<Camera*> activeCameras_;
    const Sun* sun_ = nullptr;
    const Environment* environment_ = nullptr;
};

} // namespace furrow
