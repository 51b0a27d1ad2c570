#pragma once
// The gameplay scene as a headless run has it: the game's own content and
// systems, a level started as the menu would start it, and the autopilot.

#include "app/Autopilot.h"
#include "level/GameManager.h"
#include "menu/Menu.h"
#include "platform/Content.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

namespace furrow::test {

struct Play {
    Content content{FURROW_SOURCE_CONTENT};
    std::unique_ptr<Store> store = openMemoryStore();
    Engine engine{
        *store,
        [this](const std::string& name) { return content.loadScene(name, storePicker(*store)); },
        content.sceneList()};
    UiSystem ui{engine};
    PhysicsWorld physics{engine};
    Navigation navigation{engine};
    Autopilot autopilot{engine};

    Play() { registerTestClasses(); }

    GameManager& level(int number, int vehicle = 0) {
        store->setInt("Levelno", number);
        store->setInt("Truck_No", vehicle);
        Menu::levelnum = number;
        engine.loadSceneNow("GamePlay");
        return *GameManager::instance;
    }
    Object& at(const std::string& path) {
        Object* o = engine.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void run(double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0)
            engine.frame(1.0 / 60.0);
    }
    // A key pressed for one frame and let go in the next.
    void tap(const std::string& key) {
        engine.input().setKey(key, true);
        engine.frame(1.0 / 60.0);
        engine.input().setKey(key, false);
        engine.frame(1.0 / 60.0);
    }
    // Frames until the level is decided or the limit passes.
    void autoplay(double limit) {
        autopilot.setEnabled(true);
        for (double t = 0.0; t < limit && !autopilot.decided(); t += 1.0 / 60.0)
            engine.frame(1.0 / 60.0);
        autopilot.setEnabled(false);
    }
};

} // namespace furrow::test
