#pragma once
// The truck and bus controller on the player's vehicle: level 1's opening
// cut-scene, the switch from the tractor into a truck or bus, direction
// points, vehicle health, hazards, and the scripted endings in which the
// vehicle drives on by itself until the win.

#include "level/FailReason.h"
#include "platform/Describe.h"

#include <string>
#include <vector>

namespace furrow {

class GameManager;
class Image;

class Control : public Component {
  public:
    Handle<Object> PlayerTractor; // hidden by the vehicle switch
    Handle<Object> Tractor1;
    Handle<Object> Tractor2;
    Handle<Object> Indication;
    Handle<Object> Cam2;
    std::vector<Handle<Object>> Default;         // per level: hidden by the switch
    std::vector<Handle<Object>> DefaultVehicle;  // per level: shown by the switch
    std::vector<Handle<Object>> PlayerVehicle;   // per level: the vehicle after the switch
    std::vector<Handle<Object>> SecondPlayerCam; // per level: its camera
    Handle<GameManager> gm;
    int i = 0; // the last direction point shown
    std::vector<Handle<Object>> Directionpoint;
    Handle<Object> Player;    // carries the scripted forward mover of the endings
    Handle<Object> Secondbus; // traffic of the endings
    Handle<Object> SecondTruck;
    Handle<Object> CutScene;    // first shot of level 1's opening
    Handle<Object> CutsceneOne; // second shot
    Handle<Object> RcCam;       // the driving camera rig
    Handle<Object> civilianLvL1;
    Handle<Object> civilianLvL2;
    Handle<Object> Canvas; // the in-level user interface
    Handle<Object> Cam;    // shown at start in the farming levels
    float CarHealth = 100.0f;
    float Damag = 35.0f; // health lost per damaging hit
    Handle<Image> Health;
    std::string Collect; // clip played at the finish
    Handle<Object> T;    // the vehicle held at the finish

    void start() override;
    void update() override;
    void onTriggerEnter(Object& other) override;
    void onCollisionEnter(Object& other) override;

    void CanvasOn();
    void CutSceneLvL1();
    void Level01Truck();
    void ChangeCutScene();
    void DrivoCam();
    void WinPanel();

    static void describe(ClassBuilder<Control>& c);

  private:
    Task Finishing();
    void damagingHit();
    void fail(FailReason why);
    void setMovers(bool traffic, bool player);
    // Calls WinPanel after delay seconds; the level counts as won at once.
    void scheduleWin(float delay);
    Handle<Object>* perLevel(std::vector<Handle<Object>>& entries);
};

} // namespace furrow
