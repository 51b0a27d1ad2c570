/*
 * Supplies a menu scene as JSON text, ready for a loader such as MenuFixture's load(). The Menu
 * component refers to screens, vehicles and buttons by path, so the names in its fields and in the
 * object tree below must change together. Under Screens only the coin label and the main screen
 * start active; the others start hidden, as do the garage and the second and third vehicle, so
 * tests can watch them being switched on.
 */
#pragma once
// A small menu scene: every screen the controller names, three vehicles,
// 23 level buttons on one page (named 1 to 23) with their lock display.

#include <string>

namespace furrow::test {

// Level buttons share one click operation and differ only in their names, as do the vehicle
// buttons among themselves. Paths that begin with a dot start at the object holding the component:
// "./Temp" is the controller's own child.
inline std::string menuSceneText() {
    std::string levels;
    // Writes the quoted paths for LevelsArray, with a comma before every entry but the first:
    // "Screens/Levels/1", "Screens/Levels/2" and so on. The bound must equal the repeat count of
    // 23 further down, which creates the buttons that these paths name.
    for (int n = 1; n <= 23; ++n)
        levels += std::string(n > 1 ? ", " : "") + "\"Screens/Levels/" + std::to_string(n) + "\"";
    // The raw string is closed once and reopened to let the level list in, so the text on both
    // sides must keep the square brackets around it.
    return R"({"objects": [
  {"name": "Controller", "components": [{"type": "Menu",
    "menu": "Screens/Main", "Level_Selection": "Screens/Levels", "TruckSelection": "Screens/Trucks",
    "Loading": "Screens/Loading", "garage": "Garage", "exit": "Screens/Exit",
    "On": "Screens/Main/SoundOn", "Off": "Screens/Main/SoundOff",
    "VehicleBuyPanel": "Screens/Buy", "Vehicle_Selection": "Screens/Trucks",
    "nocash": "Screens/NoCash", "Mode_Selection": "Screens/Modes", "Level_Selection2": "Screens/Levels2",
    "TruckSel": ["Garage/T0", "Garage/T1", "Garage/T2"],
    "TruckSelButtons": ["Screens/Trucks/1", "Screens/Trucks/2", "Screens/Trucks/3"],
    "LevelsArray": [)" +
           levels + R"(],
    "temp": "./Temp", "button2": "Screens/Trucks/2/Buy", "button3": "Screens/Trucks/3/Buy",
    "cashtext": "Screens/Coins", "price": [1000, 3000]}],
   "children": [{"name": "Temp"}]},
  {"name": "Garage", "active": false,
   "children": [{"name": "T0"}, {"name": "T1", "active": false}, {"name": "T2", "active": false}]},
  {"name": "Screens", "children": [
    {"name": "Coins", "components": [{"type": "Text"}]},
    {"name": "Main", "children": [
      {"name": "SoundOff", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "SoundOn", "components": [{"type": "Image", "raycastTarget": false, "enabled": false},
                                         {"type": "Button"}]}]},
    {"name": "Exit", "active": false},
    {"name": "Trucks", "active": false, "children": [
      {"name": "1", "components": [{"type": "Button", "onClick": {"target": "Controller",
        "component": "Menu", "op": "TruckSelection_function", "arg": "object"}}]},
      {"name": "2", "active": false, "components": [{"type": "Button", "onClick": {"target": "Controller",
        "component": "Menu", "op": "TruckSelection_function", "arg": "object"}}],
       "children": [{"name": "Buy"}]},
      {"name": "3", "active": false, "components": [{"type": "Button", "onClick": {"target": "Controller",
        "component": "Menu", "op": "TruckSelection_function", "arg": "object"}}],
       "children": [{"name": "Buy"}]}]},
    {"name": "Buy", "active": false},
    {"name": "NoCash", "active": false},
    {"name": "Modes", "active": false},
    {"name": "Levels", "active": false, "children": [
      {"name": "{n}", "repeat": {"count": 23},
       "components": [{"type": "Button", "onClick": {"target": "Controller", "component": "Menu",
                        "op": "LeveL_Selection_function", "arg": "object"}},
                      {"type": "LevelUnlocked"}]}]},
    {"name": "Levels2", "active": false},
    {"name": "Loading", "active": false}]}
]})";
}

} // namespace furrow::test
