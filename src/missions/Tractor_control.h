#pragma once
// The mission controller on the player's vehicle: reacts to what the vehicle
// drives into (waypoints, checkpoints, the finish, the gate's volume, the
// farming volumes) and hits (cones, checkpoint posts).

#include "platform/Describe.h"

#include <string>

namespace furrow {

class Text;

class Tractor_control : public Component {
  public:
    std::string Collect;                // clip played when the level is won
    std::string Damage;                 // clip played on a cone hit that does not fail the level
    int LevelScore = 100;               // coins paid at the finish
    Handle<Text> Hits;                  // the cone-hit counter
    int count = 0;                      // cone hits so far
    static constexpr int coneLimit = 4; // hits a level survives; the next one fails it
    Handle<Object> Cam;                 // fixed camera of the finish and of water filling
    Handle<Object> Rc_Cam;              // the follow camera
    Handle<Object> Alert_sign;
    Handle<Object> Player; // the vehicle frozen by the farming rules
    Handle<Object> Gate_Obj;
    Handle<Object> Hall_Obj;
    Handle<Object> Water_Tank;
    Handle<Object> WaterParticle_Fill;
    Handle<Object> WaterParticle_Field;
    Handle<Object> Water_Tank_Cap;
    Handle<Object> Seed_Particle;
    Handle<Object> Seed_Machine;
    Handle<Object> Cutting_Machine;
    Handle<Object> Collect_Rotate;
    Handle<Object> Collect_Object;
    Handle<Object> Ins_Cam;
    Handle<Object> Coin_Particle; // template copied above each waypoint passed
    Handle<Object> Trailer;
    Handle<Object> Trolly;
    Handle<Object> Trolly_grass;
    static Handle<Tractor_control> _ins;
    std::string Collect_Checkpoint; // clip played at each waypoint

    void start() override;
    void onTriggerEnter(Object& other) override;
    void onTriggerStay(Object& other) override;
    void onTriggerExit(Object& other) override;
    void onCollisionEnter(Object& other) override;

    static void describe(ClassBuilder<Tractor_control>& c);

  private:
    void SetCountText();
    Task Finishing();
    Task KinPro();
    Task Filling();
    void attach(Object& point);
    void fillWater(Object& station);
    void workField(bool inside);
    void snapTo(const Object& target);
    int levelIndex() const;
    void finish(Object& volume, bool showEffect);
    void playOnce(const std::string& clip);
    void setKinematic(bool kinematic);
    void setPlayerKinematic(bool kinematic);
};

} // namespace furrow
