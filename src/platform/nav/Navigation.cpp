#include "platform/nav/Navigation.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <vector>

namespace furrow {

namespace {

// Cells one grid may hold: a wider level gets coarser cells.
constexpr std::size_t kMaxCells = std::size_t(1) << 22;
// Cells a path search opens before it settles for the nearest one it reached.
constexpr std::size_t kMaxSearch = std::size_t(1) << 16;
// How far an obstacle must rise above the ground under it to block it.
constexpr float kObstacleRise = 0.05f;
constexpr int kWalkableBit = 1; // area 0

// Static scenery: no rigid body on the object or above it.
bool isScenery(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->get<RigidBody>()) return false;
    return true;
}

// Whether triangle abc seen from above overlaps the square lo..hi: no
// separating axis among the square's and the triangle's edge normals. A
// wall's upright faces project to a line, which this handles as well.
bool overlapsSquare(const Vec2 (&t)[3], Vec2 lo, Vec2 hi) {
    for (int axis = 0; axis < 2; ++axis) {
        const float tmin = std::min({t[0][axis], t[1][axis], t[2][axis]});
        const float tmax = std::max({t[0][axis], t[1][axis], t[2][axis]});
        if (tmax < lo[axis] || tmin > hi[axis]) return false;
    }
    const Vec2 corners[4] = {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)};
    for (int i = 0; i < 3; ++i) {
        const Vec2 e = t[(i + 1) % 3] - t[i];
        const Vec2 n(-e.y, e.x);
        if (n == Vec2(0.0f)) continue;
        float tmin = std::numeric_limits<float>::max(), tmax = -tmin;
        for (const Vec2& p : t) {
            tmin = std::min(tmin, glm::dot(n, p));
            tmax = std::max(tmax, glm::dot(n, p));
        }
        float smin = std::numeric_limits<float>::max(), smax = -smin;
        for (const Vec2& p : corners) {
            smin = std::min(smin, glm::dot(n, p));
            smax = std::max(smax, glm::dot(n, p));
        }
        if (tmax < smin || tmin > smax) return false;
    }
    return true;
}

// The height of triangle abc above (x, z), when that point lies in it.
std::optional<float> heightAt(Vec3 a, Vec3 b, Vec3 c, float x, float z) {
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-12f) return std::nullopt;
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float w = 1.0f - u - v;
    constexpr float kEdge = -1e-5f; // a point on a shared edge belongs to both
    if (u < kEdge || v < kEdge || w < kEdge) return std::nullopt;
    return u * a.y + v * b.y + w * c.y;
}

} // namespace

// Square cells over the walkable ground, each with the height of the ground
// at its centre. A cell is open when an agent may stand on its centre.
struct Navigation::Grid {
    float x0 = 0.0f, z0 = 0.0f; // the outer corner of cell (0, 0)
    float cell = 1.0f;
    int nx = 0, nz = 0;
    float climb = 0.0f;
    std::vector<float> height; // NaN where there is no ground
    std::vector<std::uint8_t> open;

    bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < nx && z < nz; }
    int index(int x, int z) const { return z * nx + x; }
    bool isOpen(int x, int z) const { return inside(x, z) && open[std::size_t(index(x, z))]; }
    bool isOpen(int i) const { return open[std::size_t(i)] != 0; }
    int column(float x) const { return int(std::floor((x - x0) / cell)); }
    int row(float z) const { return int(std::floor((z - z0) / cell)); }
    Vec3 centre(int i) const {
        return Vec3(x0 + (float(i % nx) + 0.5f) * cell, height[std::size_t(i)],
                    z0 + (float(i / nx) + 0.5f) * cell);
    }
    // Neighbouring cells an agent can step between.
    bool canStep(int from, int to) const {
        return std::abs(height[std::size_t(from)] - height[std::size_t(to)]) <= climb;
    }

    // The point of cell i nearest p. Towards a closed neighbour the cell
    // reaches only to its centre, so the open area keeps its distance from
    // walls and drops.
    Vec3 closestIn(int i, Vec3 p) const {
        const int x = i % nx, z = i / nx;
        const Vec3 c = centre(i);
        const float h = cell * 0.5f;
        const float left = isOpen(x - 1, z) ? h : 0.0f, right = isOpen(x + 1, z) ? h : 0.0f;
        const float back = isOpen(x, z - 1) ? h : 0.0f, front = isOpen(x, z + 1) ? h : 0.0f;
        return Vec3(std::clamp(p.x, c.x - left, c.x + right), c.y,
                    std::clamp(p.z, c.z - back, c.z + front));
    }

    struct Walk {
        float reached = 0.0f; // the part of the way that stays on open cells, 0 to 1
        int last = -1;        // the last open cell on it
    };
    // Follows the straight way from a (in open cell `start`) to b over every
    // cell it crosses; through a corner, both cells beside it must be open.
    Walk walk(int start, Vec3 a, Vec3 b) const {
        Walk w{0.0f, start};
        int x = start % nx, z = start / nx;
        const float ax = (a.x - x0) / cell, az = (a.z - z0) / cell;
        const float dx = (b.x - x0) / cell - ax, dz = (b.z - z0) / cell - az;
        const int sx = dx > 0.0f ? 1 : -1, sz = dz > 0.0f ? 1 : -1;
        constexpr float kNever = std::numeric_limits<float>::infinity();
        const float stepX = dx != 0.0f ? 1.0f / std::abs(dx) : kNever;
        const float stepZ = dz != 0.0f ? 1.0f / std::abs(dz) : kNever;
        // A point on the cell's edge may round into its neighbour.
        const float fx = std::clamp(ax - float(x), 0.0f, 1.0f);
        const float fz = std::clamp(az - float(z), 0.0f, 1.0f);
        float tx = dx != 0.0f ? (sx > 0 ? 1.0f - fx : fx) * stepX : kNever;
        float tz = dz != 0.0f ? (sz > 0 ? 1.0f - fz : fz) * stepZ : kNever;
        auto enter = [&](int nx_, int nz_) {
            if (!isOpen(nx_, nz_) || !canStep(index(x, z), index(nx_, nz_))) return false;
            x = nx_;
            z = nz_;
            return true;
        };
        while (true) {
            const float t = std::min(tx, tz);
            if (t >= 1.0f) break;
            w.reached = t;
            if (tx < tz) {
                if (!enter(x + sx, z)) return w;
                tx += stepX;
            } else if (tz < tx) {
                if (!enter(x, z + sz)) return w;
                tz += stepZ;
            } else {
                const int here = index(x, z);
                if (!isOpen(x + sx, z) || !isOpen(x, z + sz) || !canStep(here, index(x + sx, z)) ||
                    !canStep(here, index(x, z + sz)) || !enter(x + sx, z + sz))
                    return w;
                tx += stepX;
                tz += stepZ;
            }
            w.last = index(x, z);
        }
        w.reached = 1.0f;
        return w;
    }
    bool clear(int start, Vec3 a, Vec3 b) const { return walk(start, a, b).reached >= 1.0f; }

    // What a path search knows of each cell, kept between searches: a cell
    // counts as unseen unless its mark is the current search's.
    struct Node {
        float cost = 0.0f;
        int parent = -1;
        bool done = false;
    };
    mutable std::vector<Node> nodes;
    mutable std::vector<std::uint32_t> seenIn;
    mutable std::uint32_t search = 0;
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
    return grid_ != nullptr;
}

void Navigation::clear() {
    grid_.reset();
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

    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < groundCount * 3; ++i) {
        lo = glm::min(lo, walkable[i]);
        hi = glm::max(hi, walkable[i]);
    }
    auto g = std::make_unique<Grid>();
    g->climb = s.agentClimb;
    // An open cell's centre keeps this far from every closed one: the
    // radius, and a cell for where in its cell the edge really lies.
    float keep = 0.0f;
    int reach = 0, pad = 0;
    for (g->cell = std::max(s.cellSize, 0.01f);; g->cell *= 2.0f) {
        keep = s.agentRadius + g->cell;
        reach = int(std::ceil(keep / g->cell));
        pad = reach + 1; // a closed ring around the ground
        g->nx = int(std::ceil((hi.x - lo.x) / g->cell)) + 2 * pad;
        g->nz = int(std::ceil((hi.z - lo.z) / g->cell)) + 2 * pad;
        if (std::size_t(g->nx) * std::size_t(g->nz) <= kMaxCells) break;
    }
    g->x0 = lo.x - float(pad) * g->cell;
    g->z0 = lo.z - float(pad) * g->cell;
    const std::size_t cells = std::size_t(g->nx) * std::size_t(g->nz);
    g->height.assign(cells, std::numeric_limits<float>::quiet_NaN());
    auto firstCentre = [&](float v, float origin, int n) {
        return std::clamp(int(std::ceil((v - origin) / g->cell - 0.5f)), 0, n);
    };
    auto lastCentre = [&](float v, float origin, int n) {
        return std::clamp(int(std::floor((v - origin) / g->cell - 0.5f)), -1, n - 1);
    };

    // The ground: the highest walkable face over each cell's centre.
    const float minUp = std::cos(glm::radians(s.maxSlope));
    for (std::size_t t = 0; t < groundCount; ++t) {
        const Vec3 a = walkable[t * 3], b = walkable[t * 3 + 1], c = walkable[t * 3 + 2];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len <= 0.0f || std::abs(n.y) / len < minUp) continue;
        const Vec3 tmin = glm::min(a, glm::min(b, c)), tmax = glm::max(a, glm::max(b, c));
        for (int z = firstCentre(tmin.z, g->z0, g->nz); z <= lastCentre(tmax.z, g->z0, g->nz); ++z)
            for (int x = firstCentre(tmin.x, g->x0, g->nx); x <= lastCentre(tmax.x, g->x0, g->nx);
                 ++x) {
                const float cx = g->x0 + (float(x) + 0.5f) * g->cell;
                const float cz = g->z0 + (float(z) + 0.5f) * g->cell;
                const std::optional<float> h = heightAt(a, b, c, cx, cz);
                float& cellHeight = g->height[std::size_t(g->index(x, z))];
                if (h && (std::isnan(cellHeight) || *h > cellHeight)) cellHeight = *h;
            }
    }

    // Open: ground with headroom and no obstacle in its square.
    g->open.assign(cells, 0);
    for (std::size_t i = 0; i < cells; ++i)
        g->open[i] = std::isnan(g->height[i]) ? 0 : 1;
    for (std::size_t t = 0; t + 2 < obstacles.size(); t += 3) {
        const Vec3 a = obstacles[t], b = obstacles[t + 1], c = obstacles[t + 2];
        const Vec3 tmin = glm::min(a, glm::min(b, c)), tmax = glm::max(a, glm::max(b, c));
        const int x0 = std::max(g->column(tmin.x), 0), x1 = std::min(g->column(tmax.x), g->nx - 1);
        const int z0 = std::max(g->row(tmin.z), 0), z1 = std::min(g->row(tmax.z), g->nz - 1);
        const Vec2 flat[3] = {Vec2(a.x, a.z), Vec2(b.x, b.z), Vec2(c.x, c.z)};
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = std::size_t(g->index(x, z));
                if (!g->open[i]) continue;
                const float ground = g->height[i];
                if (tmax.y <= ground + kObstacleRise || tmin.y >= ground + s.agentHeight) continue;
                const Vec2 squareLo(g->x0 + float(x) * g->cell, g->z0 + float(z) * g->cell);
                if (overlapsSquare(flat, squareLo, squareLo + Vec2(g->cell))) g->open[i] = 0;
            }
    }
    // A drop higher than a step closes the cells at its top.
    std::vector<std::uint8_t> standing = g->open;
    for (int z = 0; z < g->nz; ++z)
        for (int x = 0; x < g->nx; ++x) {
            const int i = g->index(x, z);
            if (!g->open[std::size_t(i)]) continue;
            const int around[4][2] = {{x - 1, z}, {x + 1, z}, {x, z - 1}, {x, z + 1}};
            for (const auto& n : around) {
                const int j = g->index(n[0], n[1]); // inside: the ring has no ground
                if (!std::isnan(g->height[std::size_t(j)]) && !g->canStep(i, j))
                    standing[std::size_t(i)] = 0;
            }
        }
    // Keep the agent's radius from every closed cell that borders open ones.
    g->open = standing;
    for (int z = 0; z < g->nz; ++z)
        for (int x = 0; x < g->nx; ++x) {
            if (standing[std::size_t(g->index(x, z))]) continue;
            bool border = false;
            for (int dz = -1; dz <= 1 && !border; ++dz)
                for (int dx = -1; dx <= 1 && !border; ++dx)
                    border = g->inside(x + dx, z + dz) &&
                             standing[std::size_t(g->index(x + dx, z + dz))];
            if (!border) continue;
            for (int dz = -reach; dz <= reach; ++dz)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (g->inside(x + dx, z + dz) &&
                        float(dx * dx + dz * dz) * g->cell * g->cell < keep * keep)
                        g->open[std::size_t(g->index(x + dx, z + dz))] = 0;
        }
    if (std::find(g->open.begin(), g->open.end(), 1) == g->open.end()) return false;
    grid_ = std::move(g);
    return true;
}

NavLocation Navigation::locate(Vec3 p, Vec3 halfExtents, int areaMask) const {
    NavLocation at;
    if (!grid_ || !(areaMask & kWalkableBit)) return at;
    const Grid& g = *grid_;
    const int x0 = std::max(g.column(p.x - halfExtents.x), 0);
    const int x1 = std::min(g.column(p.x + halfExtents.x), g.nx - 1);
    const int z0 = std::max(g.row(p.z - halfExtents.z), 0);
    const int z1 = std::min(g.row(p.z + halfExtents.z), g.nz - 1);
    if (x0 > x1 || z0 > z1) return at;
    // The nearest point of the nearest cell; of cells equally near, the
    // first in row order, whatever order they are looked at in.
    const float h = g.cell * 0.5f;
    float best = std::numeric_limits<float>::max();
    int bestCell = -1;
    auto consider = [&](int i) {
        if (!g.isOpen(i) || std::abs(g.height[std::size_t(i)] - p.y) > halfExtents.y) return;
        // The closest point lies inside the cell, so no nearer than this.
        const Vec3 c = g.centre(i);
        const Vec3 bound(std::clamp(p.x, c.x - h, c.x + h), c.y, std::clamp(p.z, c.z - h, c.z + h));
        if (glm::distance(bound, p) > best) return;
        const Vec3 q = g.closestIn(i, p);
        const float d = glm::distance(q, p);
        if (d < best || (d == best && i < bestCell)) {
            best = d;
            bestCell = i;
            at.point = q;
        }
    };
    // The cells around the point first: once one is near, most rows can be
    // passed over whole.
    const int px = std::clamp(g.column(p.x), x0, x1), pz = std::clamp(g.row(p.z), z0, z1);
    for (int z = std::max(pz - 1, z0); z <= std::min(pz + 1, z1); ++z)
        for (int x = std::max(px - 1, x0); x <= std::min(px + 1, x1); ++x)
            consider(g.index(x, z));
    for (int z = z0; z <= z1; ++z) {
        const float cz = g.z0 + (float(z) + 0.5f) * g.cell;
        const float dz = std::clamp(p.z, cz - h, cz + h) - p.z;
        if (std::sqrt(dz * dz) > best) continue;
        for (int x = x0; x <= x1; ++x)
            consider(g.index(x, z));
    }
    if (bestCell >= 0) at.cell = std::uint32_t(bestCell) + 1;
    return at;
}

std::optional<Vec3> Navigation::nearestPoint(Vec3 p, float maxDistance, int areaMask) const {
    if (maxDistance < 0.0f) return std::nullopt;
    NavLocation at = locate(p, Vec3(maxDistance), areaMask);
    if (!at.cell || glm::distance(at.point, p) > maxDistance) return std::nullopt;
    return at.point;
}

std::vector<Vec3> Navigation::path(const NavLocation& from, const NavLocation& to,
                                   int areaMask) const {
    std::vector<Vec3> corners;
    if (!grid_ || !from.cell || !to.cell || !(areaMask & kWalkableBit)) return corners;
    const Grid& g = *grid_;
    const int start = int(from.cell) - 1, goal = int(to.cell) - 1;

    // A* over the open cells, eight ways, never cutting a closed corner.
    using Node = Grid::Node;
    if (g.nodes.empty()) {
        g.nodes.resize(g.open.size());
        g.seenIn.assign(g.open.size(), 0);
    }
    if (++g.search == 0) {
        std::fill(g.seenIn.begin(), g.seenIn.end(), 0);
        g.search = 1;
    }
    std::size_t seen = 0;
    // The cell's node, made fresh the first time this search meets it.
    auto meet = [&](int i) -> std::pair<Node&, bool> {
        Node& n = g.nodes[std::size_t(i)];
        if (g.seenIn[std::size_t(i)] == g.search) return {n, false};
        g.seenIn[std::size_t(i)] = g.search;
        n = Node{};
        ++seen;
        return {n, true};
    };
    using Entry = std::pair<float, int>; // estimate, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const Vec3 goalCentre = g.centre(goal);
    auto estimate = [&](int i) {
        const Vec3 d = glm::abs(g.centre(i) - goalCentre);
        return std::max(d.x, d.z) + (std::sqrt(2.0f) - 1.0f) * std::min(d.x, d.z);
    };
    meet(start);
    open.push({estimate(start), start});
    int nearest = start;
    float nearestLeft = estimate(start);
    while (!open.empty() && seen < kMaxSearch) {
        const int i = open.top().second;
        open.pop();
        Node& node = g.nodes[std::size_t(i)];
        if (node.done) continue;
        node.done = true;
        const float left = estimate(i);
        if (left < nearestLeft) {
            nearest = i;
            nearestLeft = left;
        }
        if (i == goal) break;
        const int x = i % g.nx, z = i / g.nx;
        const float cost = node.cost;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !g.isOpen(x + dx, z + dz)) continue;
                const int j = g.index(x + dx, z + dz);
                if (!g.canStep(i, j)) continue;
                if (dx != 0 && dz != 0 &&
                    (!g.isOpen(x + dx, z) || !g.isOpen(x, z + dz) ||
                     !g.canStep(i, g.index(x + dx, z)) || !g.canStep(i, g.index(x, z + dz))))
                    continue;
                const float step = (dx != 0 && dz != 0 ? std::sqrt(2.0f) : 1.0f) * g.cell;
                auto [next, added] = meet(j);
                if (next.done || (!added && next.cost <= cost + step)) continue;
                next.cost = cost + step;
                next.parent = i;
                open.push({cost + step + estimate(j), j});
            }
    }

    std::vector<int> cells;
    for (int i = nearest; i != -1; i = g.nodes[std::size_t(i)].parent)
        cells.push_back(i);
    std::reverse(cells.begin(), cells.end());
    // A partial path ends at the reachable point nearest the goal.
    const Vec3 end = nearest == goal ? to.point : g.closestIn(nearest, to.point);

    // Straighten it: from each corner, on to the furthest cell still in sight.
    corners.push_back(from.point);
    std::vector<std::pair<int, Vec3>> ahead;
    for (std::size_t k = 1; k + 1 < cells.size(); ++k)
        ahead.emplace_back(cells[k], g.centre(cells[k]));
    ahead.emplace_back(cells.back(), end);
    int anchorCell = start;
    Vec3 anchor = from.point;
    std::size_t k = 0;
    while (k < ahead.size()) {
        std::size_t next = k;
        while (next + 1 < ahead.size() && g.clear(anchorCell, anchor, ahead[next + 1].second))
            ++next;
        anchorCell = ahead[next].first;
        anchor = ahead[next].second;
        corners.push_back(anchor);
        k = next + 1;
    }
    return corners;
}

void Navigation::moveAlong(NavLocation& at, Vec3 to, int areaMask) const {
    if (!grid_ || !at.cell || !(areaMask & kWalkableBit)) return;
    const Grid& g = *grid_;
    const Grid::Walk w = g.walk(int(at.cell) - 1, at.point, to);
    at.cell = std::uint32_t(w.last) + 1;
    // Any point of an open cell's square may be walked: the straight ways
    // between corners pass through the outer halves of cells by walls.
    const Vec3 c = g.centre(w.last), half(g.cell * 0.5f);
    const Vec3 p = at.point + (to - at.point) * w.reached;
    at.point = Vec3(std::clamp(p.x, c.x - half.x, c.x + half.x), c.y,
                    std::clamp(p.z, c.z - half.z, c.z + half.z));
}

} // namespace furrow
