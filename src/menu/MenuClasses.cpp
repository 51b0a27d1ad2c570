/*
 * Adds the menu's component classes to the registry it is given, each under a text name equal to
 * its class name.
 */
#include "menu/MenuClasses.h"

#include "menu/AdsLoad.h"
#include "menu/ControlsScreen.h"
#include "menu/HouseAds.h"
#include "menu/KeyShortcut.h"
#include "menu/LevelCompleteAds.h"
#include "menu/LevelStars.h"
#include "menu/LevelUnlocked.h"
#include "menu/LoadingBar.h"
#include "menu/LockedLook.h"
#include "menu/Menu.h"
#include "menu/MoveCamera.h"
#include "menu/Panel_ad.h"
#include "menu/Rotation.h"
#include "menu/SettingsScreen.h"
#include "platform/Registry.h"

namespace furrow {

// A new menu behaviour needs its header included above and a line here. The names are plain
// strings that the compiler does not check against the types, so a renamed class needs its string
// considered separately.
void registerMenuClasses(Registry& registry) {
    registry.add<Menu>("Menu");
    registry.add<LevelUnlocked>("LevelUnlocked");
    registry.add<LevelStars>("LevelStars");
    registry.add<Panel_ad>("Panel_ad");
    // The class adds no behaviour of its own, but scenes may carry it, so its name stays
    // registered.
    registry.add<LevelCompleteAds>("LevelCompleteAds");
    registry.add<AdsLoad>("AdsLoad");
    registry.add<Rotation>("Rotation");
    registry.add<MoveCamera>("MoveCamera");
    registry.add<LoadingBar>("LoadingBar");
    registry.add<LockedLook>("LockedLook");
    registry.add<KeyShortcut>("KeyShortcut");
    registry.add<HouseAds>("HouseAds");
    registry.add<SettingsScreen>("SettingsScreen");
    registry.add<ControlsScreen>("ControlsScreen");
}

} // namespace furrow
