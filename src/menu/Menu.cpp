/*
 * Runs the menu scene on top of the progress store. The awake method fills in absent store entries
 * and settles what is owned before start acts on a pending next-level request. Button presses
 * arrive as names or objects and switch panels on and off. Choosing a level, by press or by
 * request, goes through LeveL_Selection_function, which starts the timed load of the play scene. A
 * purchase takes two steps that share static and member state: Truckpriceinfo records the offer,
 * then TruckbuyFunction settles it.
 */
#include "menu/Menu.h"

#include "menu/MenuPages.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Links.h"
#include "platform/Log.h"
#include "platform/Parse.h"
#include "platform/Registry.h"
#include "platform/audio/AudioControl.h"
#include "platform/host/Host.h"
#include "platform/ui/Ui.h"
#include "state/LevelCatalogue.h"
#include "state/StoreKeys.h"

#include <cstdint>

namespace furrow {

// Static, so the chosen number outlives the menu component and its scene.
int Menu::levelnum = 0;
int Menu::cash = 0;

namespace {

Store& store() {
    return Engine::current().store();
}

// The first vehicle comes with the game; a store that lost its flag must not
// leave the garage with nothing to choose.
bool owned(int vehicleNumber) {
    return vehicleNumber == 1 || store().getInt(keys::vehiclePurchased(vehicleNumber)) == 1;
}

// Returns null both for an index outside the list and for an empty handle, so callers need a
// single test.
template <class T> T* entry(const std::vector<Handle<T>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

// Vehicle tiers the balance reaches; a tier once reached is kept.
void raiseTier(std::int32_t tier, std::int32_t threshold) {
    // A balance of 6000 lifts tier 1 to 2 at the 5000 threshold but fails the 8000 one. Spending
    // the coins later does not lower the tier, since this only ever writes a higher value.
    Store& s = store();
    if (s.getInt(keys::Cash) >= threshold && s.getInt(keys::VehicleUnlocked) < tier)
        s.setInt(keys::VehicleUnlocked, tier);
}

} // namespace

// ---------------------------------------------------------------- creation and start-up

void Menu::awake() {
    // A browser tab is closed by the browser, never by the game.
    if (!host::canQuit())
        if (Object* exitButton = Engine::current().scene().find("Canvas/MainMenu/Exit"))
            exitButton->setActive(false);
    // Time scale and audio pause are engine-wide, so they are put back to normal here whatever an
    // earlier scene set.
    Engine::current().setTimeScale(1.0);
    setAudioPaused(false);
    Store& s = store();

    for (const Handle<Object>& button : LevelsArray)
        if (Object* b = button.get()) {
            // Only absent flags are written; a level already opened keeps its 1.
            const std::string key = keys::levelUnlocked(b->name);
            if (!s.hasKey(key)) s.setInt(key, 0);
        }
    // A short list is reported but does not stop the menu: entry returns null for a first level
    // that is not there.
    if (LevelsArray.size() < std::size_t(levels::firstFarmingNumber))
        logLine(LogLevel::warning, "Menu: LevelsArray holds " + std::to_string(LevelsArray.size()) +
                                       " level buttons, fewer than " +
                                       std::to_string(levels::firstFarmingNumber));
    // The first level of each kind is always open.
    for (int first : {levels::indexOf(1), levels::indexOf(levels::firstFarmingNumber)})
        if (Object* b = entry(LevelsArray, first)) s.setInt(keys::levelUnlocked(b->name), 1);

    cash = s.getInt(keys::Cash);
    if (Text* t = cashtext.get()) t->show(phrase("{}$"), {std::to_string(cash)});

    // The tier needs its starting value before raiseTier compares against it below.
    if (!s.hasKey(keys::VehicleUnlocked)) s.setInt(keys::VehicleUnlocked, 1);
    if (!s.hasKey(keys::Vehicle_No)) {
        s.setInt(keys::Vehicle_No, 1);
        s.setInt(keys::vehiclePurchased(1), 1);
    }
    hideBoughtControls();
    // Lower tier first, so a balance of 8000 or more passes through 2 and ends at 3.
    raiseTier(2, 5000);
    raiseTier(3, 8000);
    lockUnownedVehicles();
}

void Menu::start() {
    Store& s = store();
    // The request is honoured by advancing the stored level, say from 4 to 5, and then either
    // loading that level directly or opening the garage for the player to choose.
    const bool next = s.getInt(keys::IsNext) == 1;
    if (next) {
        // Wraps rather than overflows on a store that holds the largest number.
        s.setInt(keys::Levelno,
                 static_cast<std::int32_t>(std::int64_t(s.getInt(keys::Levelno)) + 1));
        const int level = s.getInt(keys::Levelno);
        if (levels::menuStartsByItself(level)) {
            if (Object* carrier = temp.get()) {
                // LeveL_Selection_function takes the level from the object's name, so the carrier
                // must be renamed before the call.
                carrier->name = std::to_string(level);
                LeveL_Selection_function(*carrier);
            }
        } else {
            openGarage();
        }
        // Cleared once handled, or every later visit to the menu would advance the level again.
        s.setInt(keys::IsNext, 0);
    }
    showBanner(AdCorner::TopLeft);
    showBanner(AdCorner::TopRight);
}

// ---------------------------------------------------------------- levels

void Menu::LeveL_Selection_function(Object& button) {
    const std::optional<int> n = parseInt(button.name);
    // A name that is not a number leaves the screens and the stored level untouched.
    if (!n) return;
    levelnum = *n;
    store().setInt(keys::Levelno, *n);
    setActive(Level_Selection, false);
    setActive(Level_Selection2, false);
    setActive(Loading, true);
    // The load runs as a coroutine, so the loading screen and the interstitial are up while it
    // waits.
    startCoroutine(Loading_Function());
    showInterstitial();
}

Task Menu::Loading_Function() {
    // The same length as LoadingBar's default seconds; change one without the other and the bar no
    // longer fills just as the level loads.
    co_await wait(3.0f);
    Engine::current().requestScene("GamePlay");
    // HouseAds keeps its object, banners included, across scene changes, so they have to be hidden
    // explicitly or they would stay up during play.
    hideBanner(AdCorner::TopRight);
    hideBanner(AdCorner::TopLeft);
}

// ---------------------------------------------------------------- screens

void Menu::openGarage() {
    setActive(menu, false);
    setActive(garage, true);
    setActive(TruckSelection, true);
    // Only the vehicle at TruckIndex is switched on; entry gives null if the index names none.
    if (Object* shown = entry(TruckSel, TruckIndex)) shown->setActive(true);
}

// The garage stage carries its own camera, which outranks the farm view's:
// left active behind the main menu it would keep the garage room on screen.
void Menu::closeGarage() {
    setActive(TruckSelection, false);
    setActive(garage, false);
    setActive(menu, true);
}

void Menu::openPage(const std::string& page) {
    // A page without a usable address opens nothing; the lookup has already logged why.
    if (std::optional<std::string> address = menuPageAddress(page))
        openLink(*address, Engine::current().contentDir());
}

void Menu::soundButtons(bool paused) {
    auto set = [](const Handle<Object>& button, bool shown) {
        Image* image = button ? button->get<Image>() : nullptr;
        if (!image) return;
        // The image and its touch target change together, so a hidden sound button cannot swallow
        // a press meant for the other.
        image->raycastTarget = shown;
        image->setEnabled(shown);
    };
    set(On, paused);
    set(Off, !paused);
}

// Names are matched exactly, case included, and an unknown one does nothing. Most branches pair
// hiding one panel with showing another, so a new screen needs both its way in and its way back
// here.
void Menu::Menu_fuction(std::string name) {
    if (name == "Play") {
        openGarage();
    } else if (name == "RateUs" || name == "More" || name == "Privacy") {
        // The button's name is also the key looked up in links.json.
        openPage(name);
    } else if (name == "Exit") {
        setActive(menu, false);
        setActive(exit, true);
    } else if (name == "Settings") {
        setActive(menu, false);
        setActive(Setting, true);
    } else if (name == "SettingOff") {
        setActive(Setting, false);
        setActive(menu, true);
    } else if (name == "Yes") {
        Engine& engine = Engine::current();
        // Flushed before quitting, so that progress still held by the store is handed over first.
        engine.store().flush();
        engine.quit();
    } else if (name == "No") {
        setActive(exit, false);
        setActive(menu, true);
    } else if (name == "SelectionBack") {
        closeGarage();
    } else if (name == "LevelBack") {
        // One back button name serves both level pages, so both are hidden whichever was open.
        setActive(Mode_Selection, true);
        setActive(Level_Selection, false);
        setActive(Level_Selection2, false);
    } else if (name == "ModesBack") {
        setActive(TruckSelection, true);
        setActive(Mode_Selection, false);
    } else if (name == "One") {
        setActive(Level_Selection, true);
        setActive(Mode_Selection, false);
    } else if (name == "Two") {
        setActive(Level_Selection2, true);
        setActive(Mode_Selection, false);
    } else if (name == "SoundOff") {
        // Pausing passes true to soundButtons, which shows On and hides Off; the SoundOn branch
        // does the reverse.
        setAudioPaused(true);
        soundButtons(true);
    } else if (name == "SoundOn") {
        setAudioPaused(false);
        soundButtons(false);
    }
}

// ---------------------------------------------------------------- garage

void Menu::showVehicle(bool shown) {
    // TruckSel and TruckSelButtons are parallel lists: the same index must mean the same vehicle
    // in both.
    if (Object* display = entry(TruckSel, TruckIndex)) display->setActive(shown);
    if (Button* select = entry(TruckSelButtons, TruckIndex)) select->object().setActive(shown);
}

void Menu::hideBoughtControls() {
    if (owned(2)) setActive(button2, false);
    if (owned(3)) setActive(button3, false);
}

// A vehicle not yet owned cannot be chosen: its select button takes no
// touches until the purchase goes through.
void Menu::lockUnownedVehicles() {
    // Slot i belongs to vehicle i + 1, so slot 2 follows the ownership of vehicle 3.
    for (std::size_t i = 0; i < TruckSelButtons.size(); ++i)
        if (Button* select = TruckSelButtons[i].get())
            select->interactable = owned(static_cast<int>(i) + 1);
}

void Menu::TruckSelFun(std::string direction) {
    const bool right = direction == "Right";
    if (!right && direction != "Left") return;
    // Hidden before the index moves, because showVehicle acts on the current TruckIndex.
    showVehicle(false);
    // Browsing wraps at both ends: with three vehicles, Right from 2 goes to 0 and Left from 0
    // goes to 2.
    const int last = static_cast<int>(TruckSel.size()) - 1;
    if (right) {
        ++TruckIndex;
        if (TruckIndex > last) TruckIndex = 0;
    } else {
        --TruckIndex;
        if (TruckIndex < 0) TruckIndex = last;
    }
    showVehicle(true);
}

void Menu::TruckSelection_function(Object& button) {
    // The name only has to be a number; what gets stored is the zero-based index on show, not that
    // number.
    if (!parseInt(button.name)) return;
    store().setInt(keys::Truck_No, TruckIndex);
    setActive(TruckSelection, false);
    if (TruckIndex >= 0 && TruckIndex <= 2) setActive(Mode_Selection, true);
}

void Menu::TruckSelect() {
    // A stored cursor that names no vehicle starts at the first one.
    const int stored = store().getInt(keys::Truckindex);
    // With three vehicles, a stored 3 or -1 becomes 0, while 2 is kept.
    TruckIndex = stored >= 0 && static_cast<std::size_t>(stored) < TruckSel.size() ? stored : 0;
    if (Object* shown = entry(TruckSel, TruckIndex)) shown->setActive(true);
}

void Menu::Truckpriceinfo(int vehicleNumber) {
    orignalVehicleindex = vehicleNumber;
    // Prices begin with vehicle 2, so vehicle 3 reads price[1]. Vehicle 1 gives -1 and ends in the
    // warning below.
    localindex = vehicleNumber - 2;
    if (localindex < 0 || static_cast<std::size_t>(localindex) >= price.size()) {
        logLine(LogLevel::warning, "Menu: no price for vehicle " + std::to_string(vehicleNumber));
        return;
    }
    const int offered = price[static_cast<std::size_t>(localindex)];
    // The balance comes from the store, since cash may already hold an earlier offer. A balance
    // equal to the price is enough.
    if (store().getInt(keys::Cash) < offered) {
        setActive(nocash, true);
        return;
    }
    // From here cash is the price on offer, which TruckbuyFunction deducts if the player agrees.
    cash = offered;
    setActive(VehicleBuyPanel, true);
}

void Menu::TruckbuyFunction(std::string name) {
    if (name == "Yes") {
        Store& s = store();
        const int balance = s.getInt(keys::Cash);
        // The balance is read and tested again at confirmation, so the deduction cannot take it
        // below zero for a price of zero or more. With 6000 coins and a price of 5000, 1000
        // remain.
        if (balance < cash) return;
        setActive(VehicleBuyPanel, false);
        s.setInt(keys::Cash, balance - cash);
        s.setInt(keys::vehiclePurchased(orignalVehicleindex), 1);
        // Both refreshes read the purchase flag back from the store, so they must follow the write
        // above.
        hideBoughtControls();
        lockUnownedVehicles();
    } else if (name == "No") {
        setActive(VehicleBuyPanel, false);
    } else if (name == "Ok") {
        setActive(Vehicle_Selection, true);
        setActive(nocash, false);
    }
}

// ---------------------------------------------------------------- registry

void Menu::describe(ClassBuilder<Menu>& c) {
    c.field("menu", &Menu::menu)
        .field("Level_Selection", &Menu::Level_Selection)
        .field("TruckSelection", &Menu::TruckSelection)
        .field("Loading", &Menu::Loading)
        .field("garage", &Menu::garage)
        .field("exit", &Menu::exit)
        .field("Setting", &Menu::Setting)
        .field("On", &Menu::On)
        .field("Off", &Menu::Off)
        .field("VehicleBuyPanel", &Menu::VehicleBuyPanel)
        .field("Vehicle_Selection", &Menu::Vehicle_Selection)
        .field("nocash", &Menu::nocash)
        .field("Mode_Selection", &Menu::Mode_Selection)
        .field("Level_Selection2", &Menu::Level_Selection2)
        .field("TruckIndex", &Menu::TruckIndex)
        .field("TruckSel", &Menu::TruckSel)
        .field("Left", &Menu::Left)
        .field("Right", &Menu::Right)
        .field("TruckSelButtons", &Menu::TruckSelButtons)
        .staticField("levelnum", &Menu::levelnum)
        .field("LevelsArray", &Menu::LevelsArray)
        .field("co", &Menu::co)
        .field("co1", &Menu::co1)
        .field("temp", &Menu::temp)
        .field("button2", &Menu::button2)
        .field("button3", &Menu::button3)
        .field("orignalVehicleindex", &Menu::orignalVehicleindex)
        .field("orignalDriverindex", &Menu::orignalDriverindex)
        .field("localindex", &Menu::localindex)
        .staticField("cash", &Menu::cash)
        .field("cashtext", &Menu::cashtext)
        .field("price", &Menu::price)
        .field("PlayerPos", &Menu::PlayerPos)
        .op("Menu_fuction", &Menu::Menu_fuction)
        .op("LeveL_Selection_function", &Menu::LeveL_Selection_function)
        .op("TruckSelection_function", &Menu::TruckSelection_function)
        .op("TruckSelect", &Menu::TruckSelect)
        .op("TruckSelFun", &Menu::TruckSelFun)
        .op("Truckpriceinfo", &Menu::Truckpriceinfo)
        .op("TruckbuyFunction", &Menu::TruckbuyFunction);
}

} // namespace furrow
