#include "platform/nav/Navigation.h"

#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace furrow {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "polygon references are 32 bits");

namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 128;
constexpr int kMaxTiles = 1 << 12;
constexpr unsigned char kWalkableArea = 0;

// Static scenery: no rigid body on the object or above it.
bool isScenery(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->get<RigidBody>()) return false;
    return true;
}

unsigned short includeFlags(int areaMask) {
    return static_cast<unsigned short>(areaMask & 0xffff);
}

dtQueryFilter filterFor(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(includeFlags(areaMask));
    f.setExcludeFlags(0);
    return f;
}

int bitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

// Recast's working data, freed on every way out of a tile build.
struct TileWork {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    TileWork() = default;
    TileWork(const TileWork&) = delete;
    TileWork& operator=(const TileWork&) = delete;
    ~TileWork() {
        rcFreePolyMeshDetail(detail);
        rcFreePolyMesh(polys);
        rcFreeContourSet(contours);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightField(solid);
    }
};

} // namespace

struct Navigation::Mesh {
    dtNavMesh* nav = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};

Navigation::Navigation(Engine& engine, Settings settings) : engine_(engine), settings_(settings) {
    engine_.addSystem(*this);
}

Navigation::~Navigation() {
    engine_.removeSystem(*this);
}

Navigation* Navigation::find() {
    return Engine::exists() ? Engine::current().system<Navigation>() : nullptr;
}

bool Navigation::built() const {
    return mesh_ != nullptr;
}

void Navigation::clear() {
    mesh_.reset();
}

void Navigation::sceneLoaded(Scene&) {
    rebuild();
}

void Navigation::sceneUnloading(Scene&) {
    clear();
}

void Navigation::rebuild() {
    std::vector<Vec3> ground, obstacles;
    for (Object* root : engine_.allRoots())
        forEachInTree(*root, [&](Object& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components()) {
                auto* col = dynamic_cast<const Collider*>(c.get());
                if (!col || !col->enabled() || col->isTrigger || !isScenery(o)) continue;
                col->appendTriangles(col->walkable ? ground : obstacles);
            }
        });
    if (ground.empty()) {
        clear();
        return;
    }
    build(ground, obstacles);
}

bool Navigation::build(const std::vector<Vec3>& walkable, const std::vector<Vec3>& obstacles) {
    clear();
    const std::size_t groundCount = walkable.size() / 3;
    if (groundCount == 0) return false;
    const Settings& s = settings_;
    std::vector<Vec3> triangles(walkable.begin(),
                                walkable.begin() + std::ptrdiff_t(groundCount * 3));
    triangles.insert(triangles.end(), obstacles.begin(),
                     obstacles.begin() + std::ptrdiff_t(obstacles.size() / 3 * 3));
    const std::size_t triCount = triangles.size() / 3;

    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    // The ground alone sets the extent; obstacles only matter where it is.
    for (std::size_t i = 0; i < groundCount * 3; ++i) {
        lo = glm::min(lo, triangles[i]);
        hi = glm::max(hi, triangles[i]);
    }
    // Coarser tiles for a very wide level, so their number stays in bounds.
    int tileCells = std::max(s.tileCells, 16);
    float tileWorld = float(tileCells) * s.cellSize;
    auto tilesAlong = [&](float extent) { return std::max(1, int(std::ceil(extent / tileWorld))); };
    while (tilesAlong(hi.x - lo.x) * tilesAlong(hi.z - lo.z) > kMaxTiles) {
        tileCells *= 2;
        tileWorld *= 2.0f;
    }
    const int tilesX = tilesAlong(hi.x - lo.x), tilesZ = tilesAlong(hi.z - lo.z);

    auto mesh = std::make_unique<Mesh>();
    dtNavMeshParams params{};
    params.orig[0] = lo.x;
    params.orig[1] = lo.y;
    params.orig[2] = lo.z;
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    const int tileBits = std::max(bitsFor(tilesX * tilesZ), 1);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    if (dtStatusFailed(mesh->nav->init(&params))) {
        logLine(LogLevel::error, "Navigation: the mesh could not be set up");
        return false;
    }

    // Each tile sees the triangles that overlap it and its border.
    const int walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    const int border = walkableRadius + 3;
    const float pad = float(border) * s.cellSize;
    std::vector<std::vector<int>> buckets(std::size_t(tilesX * tilesZ));
    for (std::size_t t = 0; t < triCount; ++t) {
        const Vec3 a = triangles[t * 3], b = triangles[t * 3 + 1], c = triangles[t * 3 + 2];
        const Vec3 tmin = glm::min(a, glm::min(b, c)), tmax = glm::max(a, glm::max(b, c));
        if (tmax.x < lo.x - pad || tmin.x > hi.x + pad || tmax.z < lo.z - pad ||
            tmin.z > hi.z + pad || tmin.y > hi.y + s.agentHeight)
            continue;
        const int x0 = std::clamp(int((tmin.x - pad - lo.x) / tileWorld), 0, tilesX - 1);
        const int x1 = std::clamp(int((tmax.x + pad - lo.x) / tileWorld), 0, tilesX - 1);
        const int z0 = std::clamp(int((tmin.z - pad - lo.z) / tileWorld), 0, tilesZ - 1);
        const int z1 = std::clamp(int((tmax.z + pad - lo.z) / tileWorld), 0, tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[std::size_t(z * tilesX + x)].push_back(int(t));
    }

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = walkableRadius;
    cfg.maxEdgeLen = int(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = tileCells;
    cfg.borderSize = border;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    int tiles = 0;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) {
            const auto& bucket = buckets[std::size_t(tz * tilesX + tx)];
            if (bucket.empty()) continue;
            verts.clear();
            tris.clear();
            for (int t : bucket)
                for (int k = 0; k < 3; ++k) {
                    const Vec3 v = triangles[std::size_t(t) * 3 + std::size_t(k)];
                    tris.push_back(int(verts.size() / 3));
                    verts.insert(verts.end(), {v.x, v.y, v.z});
                }
            const int nt = int(bucket.size()), nv = int(verts.size() / 3);
            areas.assign(std::size_t(nt), 0);

            cfg.bmin[0] = lo.x + float(tx) * tileWorld - pad;
            cfg.bmin[1] = lo.y - 1.0f;
            cfg.bmin[2] = lo.z + float(tz) * tileWorld - pad;
            cfg.bmax[0] = lo.x + float(tx + 1) * tileWorld + pad;
            cfg.bmax[1] = hi.y + s.agentHeight;
            cfg.bmax[2] = lo.z + float(tz + 1) * tileWorld + pad;

            TileWork w;
            if (!rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch))
                continue;
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                    areas.data());
            // Obstacles block the ground under and around them but are never walked on.
            for (int i = 0; i < nt; ++i)
                if (std::size_t(bucket[std::size_t(i)]) >= groundCount)
                    areas[std::size_t(i)] = RC_NULL_AREA;
            if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt,
                                      *w.solid, cfg.walkableClimb))
                continue;
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
            if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid,
                                           *w.compact) ||
                !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact) ||
                !rcBuildDistanceField(&ctx, *w.compact) ||
                !rcBuildRegions(&ctx, *w.compact, cfg.borderSize, cfg.minRegionArea,
                                cfg.mergeRegionArea) ||
                !rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                                 *w.contours) ||
                !rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.polys) ||
                !rcBuildPolyMeshDetail(&ctx, *w.polys, *w.compact, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *w.detail))
                continue;
            if (w.polys->npolys == 0) continue;
            for (int i = 0; i < w.polys->npolys; ++i)
                if (w.polys->areas[i] == RC_WALKABLE_AREA) {
                    w.polys->areas[i] = kWalkableArea;
                    w.polys->flags[i] = 1 << kWalkableArea;
                }

            dtNavMeshCreateParams p{};
            p.verts = w.polys->verts;
            p.vertCount = w.polys->nverts;
            p.polys = w.polys->polys;
            p.polyAreas = w.polys->areas;
            p.polyFlags = w.polys->flags;
            p.polyCount = w.polys->npolys;
            p.nvp = w.polys->nvp;
            p.detailMeshes = w.detail->meshes;
            p.detailVerts = w.detail->verts;
            p.detailVertsCount = w.detail->nverts;
            p.detailTris = w.detail->tris;
            p.detailTriCount = w.detail->ntris;
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentClimb;
            p.tileX = tx;
            p.tileY = tz;
            p.tileLayer = 0;
            rcVcopy(p.bmin, w.polys->bmin);
            rcVcopy(p.bmax, w.polys->bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (!dtCreateNavMeshData(&p, &data, &size)) continue;
            if (dtStatusFailed(mesh->nav->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++tiles;
        }
    if (tiles == 0 || dtStatusFailed(mesh->query->init(mesh->nav, 2048))) return false;
    mesh_ = std::move(mesh);
    return true;
}

NavLocation Navigation::locate(Vec3 p, Vec3 halfExtents, int areaMask) const {
    NavLocation at;
    if (!mesh_) return at;
    const dtQueryFilter filter = filterFor(areaMask);
    dtPolyRef ref = 0;
    float nearest[3] = {0, 0, 0};
    mesh_->query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, nearest);
    if (!ref) return at;
    at.polygon = ref;
    at.point = Vec3(nearest[0], nearest[1], nearest[2]);
    return at;
}

std::optional<Vec3> Navigation::nearestPoint(Vec3 p, float maxDistance, int areaMask) const {
    if (maxDistance < 0.0f) return std::nullopt;
    NavLocation at = locate(p, Vec3(maxDistance), areaMask);
    if (!at.polygon || glm::distance(at.point, p) > maxDistance) return std::nullopt;
    return at.point;
}

std::vector<Vec3> Navigation::path(const NavLocation& from, const NavLocation& to,
                                   int areaMask) const {
    std::vector<Vec3> corners;
    if (!mesh_ || !from.polygon || !to.polygon) return corners;
    const dtQueryFilter filter = filterFor(areaMask);
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    mesh_->query->findPath(from.polygon, to.polygon, &from.point.x, &to.point.x, &filter, polys,
                           &count, kMaxPathPolys);
    if (count == 0) return corners;
    // A partial path ends at the reachable point nearest the goal.
    Vec3 end = to.point;
    if (polys[count - 1] != to.polygon)
        mesh_->query->closestPointOnPoly(polys[count - 1], &to.point.x, &end.x, nullptr);
    float straight[kMaxCorners * 3];
    int n = 0;
    mesh_->query->findStraightPath(&from.point.x, &end.x, polys, count, straight, nullptr, nullptr,
                                   &n, kMaxCorners);
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return corners;
}

void Navigation::moveAlong(NavLocation& at, Vec3 to, int areaMask) const {
    if (!mesh_ || !at.polygon) return;
    const dtQueryFilter filter = filterFor(areaMask);
    float result[3];
    dtPolyRef visited[16];
    int n = 0;
    if (dtStatusFailed(mesh_->query->moveAlongSurface(at.polygon, &at.point.x, &to.x, &filter,
                                                      result, visited, &n, 16)) ||
        n == 0)
        return;
    at.polygon = visited[n - 1];
    float h = result[1];
    mesh_->query->getPolyHeight(at.polygon, result, &h);
    at.point = Vec3(result[0], h, result[2]);
}

} // namespace furrow
