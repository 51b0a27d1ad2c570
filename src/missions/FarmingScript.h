#pragma once
// The field work of a farming level: every worked patch of the field moves
// one progress slider on; at the threshold the field is done, the vehicle
// is held, and a win sequence pays the level's coins and wins the level.

#include "platform/Describe.h"
#include "platform/render/Model.h"

#include <array>
#include <string>
#include <string_view>

namespace furrow {

class Slider;

// The tags of a field's patches, one per kind of work; the field answers these.
namespace farmWork {
inline constexpr std::string_view Hall = "Hall"; // ploughing
inline constexpr std::string_view Water = "Water";
inline constexpr std::string_view Seed = "Seed";
inline constexpr std::string_view Cutting = "Cutting";
inline constexpr std::string_view Collect_Bundle = "Collect_Bundle";
inline constexpr std::string_view Bundle = "Bundle";
inline constexpr std::string_view Collect = "Collect";
inline constexpr std::array tags{Hall, Water, Seed, Cutting, Collect_Bundle, Bundle, Collect};
} // namespace farmWork

class FarmingScript : public Component {
  public:
    Material collisionMetrialnew;   // a ploughed patch
    Material collisionMetrialold;   // what the last worked patch looked like before
    Material collisionMetrialWater; // a watered patch
    Material collisionMetrialSeed;  // a sown patch
    Handle<Slider> Perform_Slider;  // the level's progress
    Handle<Object> Slider_Checker;  // the progress display
    Handle<Object> FinishCam;       // the finishing camera rig
    Handle<Object> Player;          // the vehicle, held when the field is done
    Handle<Object> Bundle;          // template: one per six gathered patches
    Handle<Object> Flower_Obj;      // template: one per cut patch
    Handle<Object> Field_Cam;       // found at start by the tag "Map_Camera"
    Handle<Object> Cube_Grass;      // template: one per three loaded bundles, at Piv
    Handle<Object> Piv;
    Handle<Object> Trolly_Pully_Obj; // the trolley's pulley ("Up" / "Down")
    Handle<Object> Grass_Trolly_roll;
    Handle<Object> Trolly_Grass;
    static Handle<FarmingScript> _ins;
    bool Water_Field = false; // watering is allowed
    bool Seed_Field = false;  // seeding is allowed
    int count_collect = 0;
    int LevelScore = 500;
    std::string Collect; // clip played when the coins are paid

    void start() override;
    void onTriggerEnter(Object& other) override;

    static void describe(ClassBuilder<FarmingScript>& c);

  private:
    enum class Closing { Plain, Water, Seed };

    // Activates the progress display and moves the slider on by step;
    // returns the value after the step.
    float advance(float step);
    bool beginWin();
    void closeField(Closing how);
    void workPatch(Object& patch, const Material& worked);
    void showFieldCamChild(bool shown);
    void setPulley(bool up);
    void payAndWin();
    Task Win_Process();
    Task Win_Processing();
    Task Anim_Act1();
};

} // namespace furrow
