#include "platform/render/PartBatches.h"

#include "platform/render/Mesh.h"

#include <cstddef>
#include <cstring>

namespace furrow {

namespace {

constexpr GLuint kFirstInstanceAttribute = 1;
constexpr GLuint kNormalAttribute = 8; // after the seven vec4s of a PartInstance

// Instance attributes start at 1; each vec4 of T is one, at its offset into
// the instance buffer, which changes with every draw.
template <class T> void pointInstances(std::size_t firstInstance) {
    constexpr GLuint vec4s = GLuint(sizeof(T) / sizeof(Vec4));
    for (GLuint i = 0; i < vec4s; ++i)
        glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(T),
                              reinterpret_cast<const void*>(firstInstance * sizeof(T) +
                                                            std::size_t(i) * sizeof(Vec4)));
}

void enableInstances(GLuint vec4s) {
    for (GLuint i = 0; i < vec4s; ++i) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + i);
        glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
}

} // namespace

PartInstance PartInstance::of(const PlacedPart& p) {
    return PartInstance{p.world, p.material.color, p.material.color2,
                        Vec4(p.tiles, p.material.glow, p.receiveShadows ? 1.0f : 0.0f)};
}

PartBatches::PartBatches() : instances_(gl::makeBuffer()) {}

void PartBatches::addMeshes(const std::vector<MeshKey>& keys) {
    if (meshes_.size() == keys.size()) return;
    while (meshes_.size() < keys.size()) {
        const MeshData data = buildMesh(keys[meshes_.size()].first, keys[meshes_.size()].second);
        GpuMesh m;
        // The shadow pass reads positions alone, shared between faces; the
        // lit pass reads each face's corners with its normal.
        m.vertices = gl::makeBuffer();
        m.indices = gl::makeBuffer();
        m.indexCount = GLsizei(data.indices.size());
        m.shadow = gl::makeVertexArray();
        glBindVertexArray(m.shadow.id());
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices.id());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.positions.size() * sizeof(Vec3)),
                     data.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        enableInstances(sizeof(Mat4) / sizeof(Vec4));

        const std::vector<FlatVertex> corners = flatTriangles(data);
        m.corners = gl::makeBuffer();
        m.cornerCount = GLsizei(corners.size());
        m.lit = gl::makeVertexArray();
        glBindVertexArray(m.lit.id());
        glBindBuffer(GL_ARRAY_BUFFER, m.corners.id());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(FlatVertex)),
                     corners.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
        glEnableVertexAttribArray(kNormalAttribute);
        glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                              reinterpret_cast<const void*>(offsetof(FlatVertex, normal)));
        enableInstances(sizeof(PartInstance) / sizeof(Vec4));
        glBindVertexArray(0);
        meshes_.push_back(std::move(m));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    lit_.resize(meshes_.size());
    shadow_.resize(meshes_.size());
    order_.clear();
    for (int flat = 0; flat < 2; ++flat)
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const bool isFlat = keys[i].first == Shape::Plane || keys[i].first == Shape::Tiles;
            if (isFlat == (flat == 1)) order_.push_back(i);
        }
}

void PartBatches::clear() {
    for (auto& b : lit_)
        b.clear();
}

void PartBatches::clearShadow() {
    for (auto& b : shadow_)
        b.clear();
}

DrawCount PartBatches::draw() {
    return submit(lit_, false);
}

DrawCount PartBatches::drawShadow() {
    return submit(shadow_, true);
}

template <class T>
DrawCount PartBatches::submit(std::vector<std::vector<T>>& buckets, bool shadow) {
    std::size_t total = 0;
    for (std::size_t mesh : order_)
        total += buckets[mesh].size();
    DrawCount count;
    if (total == 0) return count;
    // One upload for the whole pass, in drawing order.
    staging_.resize(total * sizeof(T));
    std::size_t offset = 0;
    for (std::size_t mesh : order_) {
        const auto& b = buckets[mesh];
        if (b.empty()) continue;
        std::memcpy(staging_.data() + offset * sizeof(T), b.data(), b.size() * sizeof(T));
        offset += b.size();
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size()), staging_.data(), GL_STREAM_DRAW);
    offset = 0;
    for (std::size_t mesh : order_) {
        const std::size_t n = buckets[mesh].size();
        if (n == 0) continue;
        const GpuMesh& m = meshes_[mesh];
        glBindVertexArray(shadow ? m.shadow.id() : m.lit.id());
        pointInstances<T>(offset);
        if (shadow)
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(n));
        else
            glDrawArraysInstanced(GL_TRIANGLES, 0, m.cornerCount, GLsizei(n));
        offset += n;
        ++count.calls;
        count.instances += int(n);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return count;
}

} // namespace furrow
