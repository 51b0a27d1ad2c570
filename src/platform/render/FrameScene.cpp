/*
 * Flattens the object tree into the lists needed to draw one frame, and provides the frustum test
 * for bounding spheres. gather clears the previous frame's results and lets visit walk down from
 * each root, passing world matrices along; only then can it order the cameras and work out the
 * lighting from what was found. The mesh tables are kept between frames, so a mesh index stays
 * valid.
 */
#include "platform/render/FrameScene.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Particles.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace furrow {

Frustum Frustum::fromMatrix(const Mat4& m) {
    // Each plane is a sum or difference of the matrix's last row and another.
    Frustum f;
    Vec4 row[4];
    // glm stores columns, so row i is collected across all four.
    for (int i = 0; i < 4; ++i)
        row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    f.planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    // With normals of length 1, touches can compare plane distances with a radius in world units.
    for (Vec4& p : f.planes)
        p /= std::max(glm::length(Vec3(p)), 1e-6f);
    return f;
}

// The normals point inwards. At distance -3 a radius of 2 is rejected and one of 4 kept; a sphere
// near a corner may pass although it is outside.
bool Frustum::touches(Vec3 center, float radius) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    return true;
}

int FrameScene::meshIndex(Shape shape, int segments) {
    MeshKey key{shape, segments};
    if (auto it = index_.find(key); it != index_.end()) return it->second;
    int id = int(keys_.size());
    keys_.push_back(key);
    // keys_ and radii_ must grow together, as the id indexes both. The mesh is built here only for
    // its radius, once per key.
    radii_.push_back(buildMesh(shape, segments).radius);
    index_.emplace(key, id);
    return id;
}

void FrameScene::visit(Object& o, const Mat4& parentWorld) {
    ++objects;
    if (!o.activeInHierarchy()) {
        // Nothing below an inactive object is drawn, but its descendants still count; o itself was
        // counted above.
        forEachInTree(o, [&](Object& inner) {
            if (&inner != &o) ++objects;
        });
        return;
    }
    ++activeObjects;
    const Mat4 world = parentWorld * o.localMatrix();
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        Component* component = c.get();
        if (auto* model = dynamic_cast<Model*>(component)) {
            for (const ModelPart& part : model->parts) {
                PlacedPart p;
                const int round = defaultSegments(part.shape);
                // A default of 0 marks a shape without a segment count. Otherwise 0 takes the
                // default, 2 becomes 3 and 100 becomes 64.
                const int n = round == 0          ? 0
                              : part.segments > 0 ? std::clamp(part.segments, 3, 64)
                                                  : round;
                p.mesh = meshIndex(part.shape, n);
                // Half the segments, but at least 5: 24 gives 12 and 8 gives 5.
                p.farMesh = round == 0 ? p.mesh : meshIndex(part.shape, std::max(5, n / 2));
                p.world = world * glm::translate(Mat4(1.0f), part.position) *
                          glm::mat4_cast(part.rotation) * glm::scale(Mat4(1.0f), part.size);
                p.center = Vec3(p.world[3]);
                // A sphere has one radius, so the longest axis decides: size (1, 3, 2) on an
                // unscaled object triples the mesh radius.
                float stretch =
                    std::max({glm::length(Vec3(p.world[0])), glm::length(Vec3(p.world[1])),
                              glm::length(Vec3(p.world[2]))});
                p.radius = radii_[std::size_t(p.mesh)] * stretch;
                p.material = part.material;
                p.tiles = part.shape == Shape::Tiles ? part.tiles : Vec2(0.0f);
                // Ground tiles without a second colour get a gentle checker of their own.
                if (part.shape == Shape::Tiles && p.material.color2.a <= 0.0f)
                    p.material.color2 = Vec4(Vec3(p.material.color) * 0.9f, 1.0f);
                p.castShadows = model->castShadows;
                p.receiveShadows = model->receiveShadows;
                parts.push_back(p);
            }
        } else if (auto* camera = dynamic_cast<Camera*>(component)) {
            // Kept in hierarchy order, which drawingOrder uses to settle equal depths.
            activeCameras_.push_back(camera);
        } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(component)) {
            if (!emitter->particles().empty()) emitters.push_back(emitter);
        } else if (auto* sun = dynamic_cast<Sun*>(component)) {
            // The first enabled one in hierarchy order wins, as with the environment below.
            if (!sun_) sun_ = sun;
        } else if (auto* environment = dynamic_cast<Environment*>(component)) {
            if (!environment_) environment_ = environment;
        }
    }
    for (Object* child : o.children())
        visit(*child, world);
}

// The lists hold plain pointers into the scene, so gather again after objects or components are
// removed.
void FrameScene::gather(Engine& engine) {
    parts.clear();
    emitters.clear();
    activeCameras_.clear();
    sun_ = nullptr;
    environment_ = nullptr;
    objects = activeObjects = 0;
    for (Object* root : engine.allRoots())
        visit(*root, Mat4(1.0f));
    cameras = drawingOrder(activeCameras_);
    lighting = lightingFrom(sun_, environment_);
}

} // namespace furrow
