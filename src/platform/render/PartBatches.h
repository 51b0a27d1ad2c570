#pragma once
// Model parts on their way to GL: the unit meshes of the scene's library, and
// a pass's parts gathered by mesh and drawn as instances, one call a mesh.

#include "platform/render/FrameScene.h"
#include "platform/render/Gl.h"

#include <vector>

namespace furrow {

// One model part as the world shader reads it.
struct PartInstance {
    Mat4 world{1.0f};
    Vec4 color{1.0f};
    Vec4 color2{0.0f};
    Vec4 params{0.0f}; // tiles x, tiles z, glow, receives shadows

    static PartInstance of(const PlacedPart& part);
};

struct DrawCount {
    int calls = 0;
    int instances = 0;

    DrawCount& operator+=(DrawCount o) {
        calls += o.calls;
        instances += o.instances;
        return *this;
    }
};

class PartBatches {
  public:
    PartBatches();

    // Uploads the meshes the library gained since the last call.
    void addMeshes(const std::vector<MeshKey>& keys);

    // Lit parts, for the world program.
    void clear();
    void add(int mesh, const PartInstance& instance) {
        lit_[std::size_t(mesh)].push_back(instance);
    }
    DrawCount draw();

    // Parts by their placement alone, for depth from the sun.
    void clearShadow();
    void addShadow(int mesh, const Mat4& world) { shadow_[std::size_t(mesh)].push_back(world); }
    DrawCount drawShadow();

  private:
    struct GpuMesh {
        gl::VertexArray lit;    // face corners and the seven vec4s of a PartInstance
        gl::VertexArray shadow; // shared positions and the placement only
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei indexCount = 0;
        gl::Buffer corners; // FlatVertex, three a triangle
        GLsizei cornerCount = 0;
    };
    template <class T> DrawCount submit(std::vector<std::vector<T>>& buckets, bool shadow);

    std::vector<GpuMesh> meshes_;
    std::vector<std::size_t> order_; // solid shapes first: the ground is mostly hidden
    std::vector<std::vector<PartInstance>> lit_;
    std::vector<std::vector<Mat4>> shadow_;
    std::vector<unsigned char> staging_;
    gl::Buffer instances_;
};

} // namespace furrow
