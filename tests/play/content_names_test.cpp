#include "app/Sounds.h"
#include "missions/Control.h"
#include "missions/FarmingScript.h"
#include "missions/Tractor_control.h"
#include "platform/Content.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "props/AnimalSounds.h"
#include "support/Probe.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace furrow::test {
namespace {

// The tags the game's rules look for, beside the field's own work tags: a
// tag renamed in content would leave its rule silently deaf.
const char* const kRuleTags[] = {
    "Player",         "Map_Camera", "Gate",   "Coin Detector", "Player Bubble", "CheckPoint",
    "FakeCheckPoint", "Way",        "Finish", "FramingArea",   "Damag",         "DamagWater",
    "AnimalDamag",    "Damage",     "Water",  "Water_Fill",    "Trigger",       "TractorOn",
    "Token",          "Cone",       "Attach", "Bus",           "BusStop",       "BusTruck",
    "BusStopTruck",
};

// Every scene of the list loads, which already holds every prefab, operation
// and bound field it names to existing; beyond that, every sound a component
// names is one of the game's, every clip player starts with a clip of its
// own, and every tag the rules look for is on some object.
TEST(ShippedContent, EverythingItNamesExists) {
    registerTestClasses();
    const Content content{FURROW_SOURCE_CONTENT};
    std::set<std::string> sounds;
    for (const Clip& clip : gameSounds())
        sounds.insert(clip.name);
    auto sound = [&](const Object& o, const std::string& name, const char* field) {
        if (name.empty()) return;
        EXPECT_TRUE(sounds.count(name)) << o.path() << ": " << field << " \"" << name << "\"";
    };

    const std::vector<std::string> scenes = content.sceneList();
    ASSERT_FALSE(scenes.empty());
    std::set<std::string> tags;
    for (const std::string& name : scenes) {
        std::unique_ptr<Scene> scene;
        try {
            scene = content.loadScene(name);
        } catch (const LoadError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        for (Object* root : scene->roots())
            forEachInTree(*root, [&](Object& o) {
                tags.insert(o.tag);
                if (auto* s = o.get<AudioSource>()) sound(o, s->clip, "AudioSource.clip");
                if (auto* a = o.get<AnimalSounds>())
                    for (const std::string& clip : a->sounds)
                        sound(o, clip, "AnimalSounds.sounds");
                if (auto* t = o.get<Tractor_control>()) {
                    sound(o, t->Collect, "Tractor_control.Collect");
                    sound(o, t->Damage, "Tractor_control.Damage");
                    sound(o, t->Collect_Checkpoint, "Tractor_control.Collect_Checkpoint");
                }
                if (auto* c = o.get<Control>()) sound(o, c->Collect, "Control.Collect");
                if (auto* f = o.get<FarmingScript>()) sound(o, f->Collect, "FarmingScript.Collect");
                if (auto* p = o.get<ClipPlayer>(); p && !p->defaultClip.empty()) {
                    bool found = false;
                    for (const MotionClip& clip : p->clips)
                        found = found || clip.name == p->defaultClip;
                    EXPECT_TRUE(found)
                        << o.path() << ": ClipPlayer.defaultClip \"" << p->defaultClip << "\"";
                }
            });
    }
    for (const char* tag : kRuleTags)
        EXPECT_TRUE(tags.count(tag)) << "no object is tagged \"" << tag << "\"";
    for (std::string_view tag : farmWork::tags)
        EXPECT_TRUE(tags.count(std::string(tag))) << "no patch is tagged \"" << tag << "\"";
}

} // namespace
} // namespace furrow::test
