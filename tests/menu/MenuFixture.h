#pragma once
// An engine for menu tests: a memory store, the scene list of the game, a
// scene source that hands out empty scenes and remembers what was asked
// for, the game's content folder, and a recording advertising manager.

#include "platform/Ads.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/Probe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace furrow::test {

class MenuFixture : public ::testing::Test {
  protected:
    MenuFixture()
        : store(openStore()), engine(*store,
                                     [this](const std::string& name) {
                                         loaded.push_back(name);
                                         return std::make_unique<Scene>(name);
                                     },
                                     {"Splash", "Menu", "GamePlay"}) {
        engine.setContentDir(content.dir());
    }

    // Builds scene text and brings it to life (creation steps run here).
    void load(const std::string& json) {
        engine.loadSceneNow(content.loadSceneText(json, "fixture.json", "Fixture"));
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    Object& at(const std::string& path) {
        Object* o = engine.scene().find(path);
        if (!o) o = engine.persistentScene().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool active(const std::string& path) { return at(path).activeInHierarchy(); }

    std::unique_ptr<Store> store;
    std::vector<std::string> loaded; // scenes the engine asked its source for
    Engine engine;
    Content content{FURROW_SOURCE_CONTENT};
    RecordingAds ads;

  private:
    static std::unique_ptr<Store> openStore() {
        registerTestClasses();
        return openMemoryStore();
    }
};

} // namespace furrow::test
