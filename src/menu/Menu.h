#pragma once
// The menu scene's controller: it prepares the progress store when the scene
// is created, honours a pending next-level request when it starts, and
// answers every button of the menu's screens, the garage included.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Object.h"
#include "platform/Task.h"

#include <string>
#include <vector>

namespace furrow {

class Button;
class Text;

class Menu : public Component {
  public:
    // --- screens and panels, set in the scene
    Handle<Object> menu;              // main menu
    Handle<Object> Level_Selection;   // level page one (driving levels)
    Handle<Object> TruckSelection;    // the garage's vehicle selection screen
    Handle<Object> Loading;           // loading screen
    Handle<Object> garage;            // the garage stage behind the vehicle selection
    Handle<Object> exit;              // exit confirmation
    Handle<Object> Setting;           // the settings screen
    Handle<Object> On;                // sound button with an image, shown while sound is paused
    Handle<Object> Off;               // sound button with an image, shown while sound plays
    Handle<Object> VehicleBuyPanel;   // purchase confirmation
    Handle<Object> Vehicle_Selection; // shown again when the not-enough-coins message closes
    Handle<Object> nocash;            // not-enough-coins message
    Handle<Object> Mode_Selection;    // mode screen
    Handle<Object> Level_Selection2;  // level page two (farming levels)
    // --- garage
    int TruckIndex = 0;                   // vehicle index on show
    std::vector<Handle<Object>> TruckSel; // display object per vehicle
    Handle<Button> Left;                  // browse buttons; not used here
    Handle<Button> Right;
    std::vector<Handle<Button>> TruckSelButtons; // select button per vehicle
    // --- levels
    static int levelnum;                     // level number last chosen; read by the win
    std::vector<Handle<Object>> LevelsArray; // level buttons in level order, named by number
    int co = 0;                              // unused
    int co1 = 0;                             // unused
    Handle<Object> temp;         // carrier whose name is set to start a level without a press
    Handle<Object> button2;      // buy control of vehicle 2
    Handle<Object> button3;      // buy control of vehicle 3
    int orignalVehicleindex = 0; // vehicle number being bought
    int orignalDriverindex = 0;  // unused
    int localindex = 0;          // index into price of the vehicle being bought
    static int cash;             // the balance at creation, then the price on offer
    Handle<Text> cashtext;       // coin display
    std::vector<int> price;      // prices of vehicles 2 and 3
    Handle<Object> PlayerPos;    // unused

    // --- buttons
    void Menu_fuction(std::string name);
    void LeveL_Selection_function(Object& button);
    Task Loading_Function();
    // Garage.
    void TruckSelection_function(Object& button);
    void TruckSelect();
    void TruckSelFun(std::string direction);
    void Truckpriceinfo(int vehicleNumber);
    void TruckbuyFunction(std::string name);

    void awake() override;
    void start() override;

    static void describe(ClassBuilder<Menu>& c);

  private:
    void openGarage();
    void closeGarage();
    void openPage(const std::string& page);
    void soundButtons(bool paused);
    void showVehicle(bool shown);
    void hideBoughtControls();
    void lockUnownedVehicles();
};

} // namespace furrow
