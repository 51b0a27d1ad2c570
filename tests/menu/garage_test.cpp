/*
 * Drives the menu's garage by calling its handlers with the words the buttons would pass, then
 * checks which objects are shown and what the store holds. Stored values have to be set before the
 * scene loads where the menu reads them at its creation, as it does with the balance. Browsing
 * moves a cursor that counts from 0, while select buttons and purchase keys count from 1. Buying
 * and choosing are separate steps: a purchase records ownership, and pressing an owned vehicle's
 * button stores the choice and opens the modes.
 */
#include "MenuFixture.h"
#include "MenuScene.h"
#include "menu/Menu.h"
#include "platform/ui/Ui.h"

using namespace furrow;
using namespace furrow::test;

namespace {

class GarageTest : public MenuFixture {
  protected:
    // The balance is stored before loading because the menu takes it over when it is created. The
    // frame in between lets the scene's components start before the garage is opened.
    void open(int cash = 0) {
        store->setInt("Cash", cash);
        load(menuSceneText());
        frames(1);
        menu().Menu_fuction("Play");
    }
    Menu& menu() { return *at("Controller").get<Menu>(); }
    // Takes the number counted from 1, so `select(2)` belongs to cursor position 1 and display
    // object T1.
    Button& select(int vehicleNumber) {
        return *at("Screens/Trucks/" + std::to_string(vehicleNumber)).get<Button>();
    }
    // Which display objects and select buttons are shown, as "T0 1" pairs.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            if (at("Garage/T" + std::to_string(i)).activeSelf())
                out.push_back("T" + std::to_string(i));
            if (at("Screens/Trucks/" + std::to_string(i + 1)).activeSelf())
                out.push_back(std::to_string(i + 1));
        }
        return out;
    }
};

using Shown = std::vector<std::string>;

TEST_F(GarageTest, BrowsingWrapsAroundBothWays) {
    open();
    EXPECT_EQ(shown(), (Shown{"T0", "1"}));
    // Three steps to the right return to 0, and the fourth shows that browsing goes on normally
    // after the wrap.
    const int right[] = {1, 2, 0, 1};
    for (int expected : right) {
        menu().TruckSelFun("Right");
        EXPECT_EQ(menu().TruckIndex, expected);
        EXPECT_EQ(shown(), (Shown{"T" + std::to_string(expected), std::to_string(expected + 1)}));
    }
    menu().TruckSelFun("Left"); // back to 0
    const int left[] = {2, 1, 0};
    for (int expected : left) {
        menu().TruckSelFun("Left");
        EXPECT_EQ(menu().TruckIndex, expected);
        EXPECT_EQ(shown(), (Shown{"T" + std::to_string(expected), std::to_string(expected + 1)}));
    }
    // Words are compared exactly, so "right" in lower case moves nothing.
    for (const char* other : {"Up", "right", ""})
        menu().TruckSelFun(other);
    EXPECT_EQ(menu().TruckIndex, 0);
    EXPECT_EQ(shown(), (Shown{"T0", "1"}));
}

TEST_F(GarageTest, BuyingChargesThePriceWhenTheBalanceCoversIt) {
    struct Case {
        int cash;
        int vehicle;
        bool bought;
        int cashAfter;
    };
    // Vehicle 2 costs 1000 and vehicle 3 costs 3000. A balance equal to the price is enough and
    // leaves 0, while one coin less is refused.
    for (Case c :
         {Case{1000, 2, true, 0}, Case{999, 2, false, 999}, Case{3000, 3, true, 0},
          Case{2999, 3, false, 2999}, Case{5000, 3, true, 2000}, Case{5000, 2, true, 4000}}) {
        SCOPED_TRACE(std::to_string(c.cash) + " coins for vehicle " + std::to_string(c.vehicle));
        // Each case gets its own store and engine, so a purchase from an earlier case cannot count
        // as owned in the next.
        auto own = openMemoryStore();
        Engine e(*own);
        own->setInt("Cash", c.cash);
        e.loadSceneNow(content.loadSceneText(menuSceneText(), "fixture.json", "Fixture"));
        Scene& s = e.scene();
        Menu& m = *s.find("Controller")->get<Menu>();
        const std::string slot = "Screens/Trucks/" + std::to_string(c.vehicle);

        m.Truckpriceinfo(c.vehicle);
        EXPECT_EQ(s.find("Screens/Buy")->activeSelf(), c.bought);
        EXPECT_EQ(s.find("Screens/NoCash")->activeSelf(), !c.bought);
        // The static field changes its meaning with the offer: once an offer is accepted it holds
        // the price, so 5000 coins for vehicle 3 give 3000 here, and otherwise it holds the
        // balance.
        EXPECT_EQ(Menu::cash, c.bought ? (c.vehicle == 2 ? 1000 : 3000) : c.cash)
            << "a refused offer leaves the balance read at creation";
        if (c.bought) {
            m.TruckbuyFunction("Yes");
        } else {
            m.TruckbuyFunction("Ok");
            EXPECT_FALSE(s.find("Screens/NoCash")->activeSelf());
            EXPECT_TRUE(s.find("Screens/Trucks")->activeSelf());
        }
        EXPECT_EQ(own->getInt("Cash"), c.cashAfter);
        EXPECT_EQ(own->getInt("isVehiclepurchased" + std::to_string(c.vehicle)), c.bought ? 1 : 0);
        EXPECT_FALSE(s.find("Screens/Buy")->activeSelf());
        EXPECT_EQ(s.find(slot + "/Buy")->activeSelf(), !c.bought);
        EXPECT_EQ(s.find(slot)->get<Button>()->interactable, c.bought)
            << "the select button follows ownership at once";
        EXPECT_EQ(s.find("Screens/Coins")->get<Text>()->text, std::to_string(c.cash) + "$")
            << "the display keeps the balance of the menu's creation";
        EXPECT_FALSE(own->hasKey("Truck_No")) << "buying does not choose";
    }
}

TEST_F(GarageTest, ConfirmationChecksTheBalanceAgainAndNoDropsTheOffer) {
    open(1500);
    menu().Truckpriceinfo(2);
    ASSERT_TRUE(active("Screens/Buy"));
    // The offer was made against 1500, but "Yes" compares the price of 1000 with the stored
    // balance, which is now 999. Nothing is charged or recorded.
    store->setInt("Cash", 999); // spent elsewhere while the panel was up
    menu().TruckbuyFunction("Yes");
    EXPECT_TRUE(active("Screens/Buy")) << "the panel stays open";
    EXPECT_EQ(store->getInt("Cash"), 999);
    EXPECT_FALSE(store->hasKey("isVehiclepurchased2"));

    menu().TruckbuyFunction("No");
    EXPECT_FALSE(active("Screens/Buy"));
    EXPECT_EQ(store->getInt("Cash"), 999);
    for (const char* other : {"yes", "Cancel", ""})
        menu().TruckbuyFunction(other);
    EXPECT_FALSE(store->hasKey("isVehiclepurchased2"));
}

TEST_F(GarageTest, BuyingOneVehicleKeepsTheOtherBuyControlHidden) {
    // Vehicles 1 and 3 are recorded as owned before the scene loads. Buying vehicle 2 then has to
    // hide its own buy control without bringing back the one of vehicle 3.
    store->setInt("Vehicle_No", 1);
    store->setInt("isVehiclepurchased1", 1);
    store->setInt("isVehiclepurchased3", 1);
    open(1000);
    menu().Truckpriceinfo(2);
    menu().TruckbuyFunction("Yes");
    EXPECT_FALSE(at("Screens/Trucks/2/Buy").activeSelf());
    EXPECT_FALSE(at("Screens/Trucks/3/Buy").activeSelf());
}

TEST_F(GarageTest, ChoosingAnOwnedVehicleStoresItAndOpensTheModes) {
    open(1000);
    menu().TruckSelFun("Right");
    EXPECT_FALSE(select(2).press()) << "vehicle 2 is not owned yet";
    EXPECT_FALSE(store->hasKey("Truck_No"));
    EXPECT_TRUE(active("Screens/Trucks"));

    menu().Truckpriceinfo(2);
    menu().TruckbuyFunction("Yes");
    ASSERT_TRUE(select(2).press()) << "and can be chosen right after the purchase";
    // The choice is stored counting from 0, so vehicle 2 is written as 1.
    EXPECT_EQ(store->getInt("Truck_No"), 1);
    EXPECT_FALSE(active("Screens/Trucks"));
    EXPECT_TRUE(active("Screens/Modes"));
}

TEST_F(GarageTest, ASelectButtonWhoseNameIsNoNumberDoesNothing) {
    open();
    // The reference is fetched before the renaming, because the lookup goes by path and would not
    // find "1" afterwards. The button's name is what the menu turns into a vehicle number.
    Button& first = select(1);
    first.object().name = "First";
    first.press();
    EXPECT_FALSE(store->hasKey("Truck_No"));
    EXPECT_TRUE(active("Screens/Trucks"));
    EXPECT_FALSE(active("Screens/Modes"));
}

TEST_F(GarageTest, ResettingTheCursorReadsTheStoredStart) {
    open();
    store->setInt("Truckindex", 2);
    menu().TruckSelect();
    EXPECT_EQ(menu().TruckIndex, 2);
    // The reset moves the cursor and shows T2, but hides neither T0 nor select button 1 and does
    // not show button 3.
    EXPECT_EQ(shown(), (Shown{"T0", "1", "T2"})) << "the vehicle shown before stays";

    store->setInt("Truckindex", 7); // names no vehicle
    menu().TruckSelect();
    // A stored position outside the three vehicles falls back to 0 instead of being kept as the
    // cursor.
    EXPECT_EQ(menu().TruckIndex, 0);
    select(1).press();
    EXPECT_TRUE(active("Screens/Modes")) << "the cursor still leads somewhere";
}

} // namespace
