/*
 * Builds a level scene in code and loads it into the engine that comes with EngineFixture, so that
 * a test can begin at a chosen level and vehicle. loadLevel writes the choice to the store, fills
 * in the controller's references while it still owns the scene, and hands the scene to the engine
 * last. Tests then reach objects by the names given here, so renaming one breaks the lookups in
 * the test files.
 */
#pragma once
// A gameplay scene in miniature: a level controller with every field it
// needs, three vehicles, 23 start markers and level roots, its panels and
// the driving camera rig, built in code.

#include "level/GameManager.h"
#include "menu/Menu.h"
#include "platform/Ads.h"
#include "platform/physics/FollowCamera.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "support/Probe.h"

namespace furrow::test {

struct LevelFixture : EngineFixture {
    // Keeps the advert requests as text in ads.calls, which tests compare and clear.
    RecordingAds ads;

    // Builds and loads the scene for a stored level number and vehicle; the
    // start markers sit under a parent placed at startsAt.
    GameManager& loadLevel(int levelNumber, int vehicle = 0, Vec3 startsAt = Vec3(0.0f)) {
        store->setInt("Levelno", levelNumber);
        store->setInt("Truck_No", vehicle);
        auto scene = std::make_unique<Scene>("GamePlay");
        // Moving the unique_ptr into the engine later does not move the Scene itself, so
        // references taken through s, such as the returned gm, still point at the loaded objects.
        Scene& s = *scene;
        Object& controller = s.create("GameManager");
        GameManager& gm = controller.add<GameManager>();
        auto panel = [&](const char* name, bool active = false) {
            Object& o = s.create(name);
            o.setActive(active);
            return Handle<Object>(&o);
        };
        gm.WinPanel = panel("WinPanel");
        gm.FailedPanel = panel("FailedPanel");
        gm.Pause = panel("Pause");
        gm.messages = panel("messages");
        gm.Setting = panel("Setting");
        gm.Water_Btn = panel("Water_Btn", true);
        gm.Seed_Btn = panel("Seed_Btn", true);
        gm.Canvas_Game = panel("Canvas_Game", true);
        gm.Sound_eff = panel("Sound_eff");
        gm.Sound_eff2 = panel("Sound_eff2", true);
        gm.Eng_Btn = panel("Eng_Btn");
        gm.Parking_area = panel("Parking_area");
        gm.Img = panel("Img");
        gm.BlackScene = panel("BlackScene");
        Object& timer = s.create("Timer");
        gm.m_timerLabel = &timer.add<Text>();
        Object& mes = s.create("Mes");
        gm.mes = &mes.add<Text>();
        Object& rig = s.create("RC_Cam");
        // Starts inactive so that a test can see the level switch it on.
        rig.setActive(false);
        rig.add<FollowCamera>();
        s.create("Camera", &rig).add<Camera>();
        gm.RC_Cam = &rig;
        // The stored vehicle number counts from 0 and the names from 1, so vehicle 2 is Tractor3.
        for (int v = 0; v < 3; ++v) {
            Object& t = s.create("Tractor" + std::to_string(v + 1));
            t.setActive(false);
            gm.Trucks.push_back(&t);
        }
        Object& starts = s.create("Starts");
        starts.localPosition = startsAt;
        // Position and heading differ from marker to marker, so a test can tell which one was
        // used. Level 5 has i = 4 and therefore x = 400 and a yaw of 4 degrees.
        for (int i = 0; i < 23; ++i) {
            Object& m = s.create("Start" + std::to_string(i + 1), &starts);
            m.localPosition = Vec3(float(i) * 100.0f, 0.0f, 5.0f);
            m.localRotation = eulerDegrees({0, float(i), 0});
            gm.currentPosition.push_back(&m);
            Object& root = s.create("Level" + std::to_string(i + 1));
            root.setActive(false);
            gm.levels.push_back(&root);
            gm.message.push_back("Level " + std::to_string(i + 1) + " instructions");
            Object& effect = s.create("Effect" + std::to_string(i + 1), &root);
            effect.setActive(false);
            gm.Particle_obj.push_back(&effect);
        }
        // Comes last, since the controller must have its fields and lists filled before the scene
        // comes to life.
        engine.loadSceneNow(std::move(scene));
        return gm;
    }

    // The path must name an object of the current scene. Slashes lead to children, as in
    // RC_Cam/Camera.
    Object& named(const std::string& path) { return *engine.scene().find(path); }
    std::string timerText() { return named("Timer").get<Text>()->text; }
};

} // namespace furrow::test
