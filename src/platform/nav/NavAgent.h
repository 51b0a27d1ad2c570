#pragma once
// A navigation agent: walks its object along the navigation mesh to a
// destination, at a speed, turning to face where it goes. It moves in game
// time, once per frame.

#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/nav/Navigation.h"

#include <vector>

namespace furrow {

class NavAgent : public Component {
  public:
    // --- data
    float speed = 3.5f;            // metres per second
    float acceleration = 8.0f;     // metres per second squared
    float angularSpeed = 240.0f;   // degrees per second it turns towards its way
    float stoppingDistance = 0.1f; // arrives this close to the destination
    float baseOffset = 0.0f;       // the object's origin above the mesh
    int areaMask = Navigation::kAllAreas;

    // Walks to the reachable point nearest dest; false when there is no
    // navigation mesh to walk on.
    bool setDestination(Vec3 dest);
    Vec3 destination() const { return destination_; }
    // Stops where it is and forgets the path.
    void stop();

    // Movement in the last frame, metres per second; exactly zero when standing.
    Vec3 velocity() const { return velocity_; }
    bool hasPath() const { return !corners_.empty(); }
    float remainingDistance() const;
    bool isOnNavMesh() const { return at_.cell != 0; }

    void update() override;
    void onDisable() override;
    static void describe(ClassBuilder<NavAgent>& c);

  private:
    Vec3 meshPoint() const;              // the object's origin taken down to the mesh
    Vec3 onGround(Vec3 meshPoint) const; // a mesh point put on the collider under it
    void replan(const Navigation& nav);

    NavLocation at_;    // where on the mesh the agent stands
    Vec3 placed_{0.0f}; // object position written last, to notice moves
    Vec3 destination_{0.0f};
    bool replan_ = false;       // a new destination waits for its path
    std::vector<Vec3> corners_; // the path still ahead
    float currentSpeed_ = 0.0f;
    Vec3 velocity_{0.0f};
};

} // namespace furrow
