#pragma once
// The navigation mesh: a grid of walkable cells built from the walkable
// colliders of the scene when it loads (colliders with "walkable": true;
// other static solid colliders standing on them are obstacles), kept back
// from walls and drops by the agent's radius, and queried by navigation
// agents and by game code. Our own, so the desktop and the web build walk
// the same cells. An engine system; create it once, right after the engine:
//
//   Navigation navigation(engine);

#include "platform/Engine.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace furrow {

// A point on the mesh and the cell it lies in.
struct NavLocation {
    std::uint32_t cell = 0; // 0: not on the mesh
    Vec3 point{0.0f};
};

struct NavSettings {
    float cellSize = 0.3f;    // horizontal resolution, metres (coarser for a very wide level)
    float agentHeight = 1.8f; // headroom an agent needs
    float agentRadius = 0.4f; // the mesh keeps at least this far from walls and edges
    float agentClimb = 0.5f;  // the highest step an agent walks up
    float maxSlope = 45.0f;   // degrees
};

class Navigation : public System {
  public:
    using Settings = NavSettings;

    // Every cell is in the walkable area 0; an area mask selects areas by
    // bit, so mask 1 means walkable ground.
    static constexpr int kAllAreas = -1;

    explicit Navigation(Engine& engine, Settings settings = {});
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The navigation of the running engine, or null.
    static Navigation* find();

    const Settings& settings() const { return settings_; }

    // --- building
    // From the colliders on the active objects of every scene.
    void rebuild();
    // From world-space triangles, three points each: ground to walk on, and
    // obstacles that block it. False when nothing walkable came of it.
    bool build(const std::vector<Vec3>& walkable, const std::vector<Vec3>& obstacles = {});
    void clear();
    bool built() const;

    // --- queries
    // The nearest point of the mesh within maxDistance of p (a full 3D distance).
    std::optional<Vec3> nearestPoint(Vec3 p, float maxDistance, int areaMask = kAllAreas) const;
    // The mesh point nearest p, searched within the box of those half extents.
    NavLocation locate(Vec3 p, Vec3 halfExtents, int areaMask = kAllAreas) const;
    // The corners of the shortest path, from the start to the reachable point
    // nearest the end; empty when either is off the mesh.
    std::vector<Vec3> path(const NavLocation& from, const NavLocation& to,
                           int areaMask = kAllAreas) const;
    // Slides from a located point towards another along the mesh surface,
    // stopping at its edges; updates the location.
    void moveAlong(NavLocation& at, Vec3 to, int areaMask = kAllAreas) const;

    // --- System
    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

  private:
    struct Grid;

    Engine& engine_;
    Settings settings_;
    std::unique_ptr<Grid> grid_;
};

} // namespace furrow
