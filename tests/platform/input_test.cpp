// Rebinding keeps every key to one action, and keys have names to show.

#include "platform/Input.h"

#include <gtest/gtest.h>

using namespace furrow;

namespace {

using Keys = std::vector<std::string>;

// Each case makes one rebind on a fresh Input, so it starts from the default bindings, then checks
// the named actions and finally the whole table.
TEST(Rebind, NoKeyEndsUpWithTwoActions) {
    struct Case {
        const char* what;
        std::string action;
        std::string key;
        std::map<std::string, Keys> expect; // actions to check afterwards
    };
    // The lists are compared in order: keys an action keeps come first, and those it gains follow.
    // Keyboard keys and pad buttons count as separate kinds, so a swap stays within one of them.
    const Case cases[] = {
        {"a free key replaces the action's keys of its kind, the pad's stay",
         actions::Recover,
         "t",
         {{actions::Recover, {"pad_y", "t"}}}},
        {"a key of another action moves, and that action takes the old keys",
         actions::Throttle,
         "space",
         {{actions::Throttle, {"space"}}, {actions::Handbrake, {"pad_rightshoulder", "up", "w"}}}},
        {"an action keeping a key of that kind takes nothing",
         actions::Handbrake,
         "w",
         {{actions::Handbrake, {"pad_rightshoulder", "w"}}, {actions::Throttle, {"up"}}}},
        {"a pad button swaps with the pad buttons only",
         actions::Camera,
         "pad_y",
         {{actions::Camera, {"c", "pad_y"}}, {actions::Recover, {"r", "pad_x"}}}},
        {"its own key again changes nothing",
         actions::Camera,
         "c",
         {{actions::Camera, {"pad_x", "c"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input input;
        input.rebind(c.action, c.key);
        for (const auto& [action, keys] : c.expect)
            EXPECT_EQ(input.boundKeys(action), keys) << action;
        // Maps each key to the first action seen with it. A second emplace of the same key fails,
        // which catches a double binding even in actions the case does not list.
        std::map<std::string, std::string> owner;
        for (const auto& [action, keys] : input.bindings())
            for (const std::string& k : keys)
                EXPECT_TRUE(owner.emplace(k, action).second)
                    << k << " does " << owner[k] << " and " << action;
    }
}

// Plays a keyboard layout that knows a single key, so every other key has to fall back to its
// fixed name.
std::string shout(const std::string& key) {
    return key == "w" ? "Z" : "";
}

TEST(KeyLabel, TheLayoutNamesKeysAndAFixedNameStandsIn) {
    EXPECT_EQ(keyLabel("w"), "W");
    EXPECT_EQ(keyLabel("space"), "Space");
    EXPECT_EQ(keyLabel("f12"), "F12");
    EXPECT_EQ(keyLabel("pad_start"), "Pad Start");
    EXPECT_EQ(keyLabel("pad_rightshoulder"), "Pad RB");
    EXPECT_EQ(keyLabel("pad_dpleft"), "Pad \u2190");
    setKeyLabeler(shout);
    EXPECT_EQ(keyLabel("w"), "Z") << "the key where a US keyboard has W";
    EXPECT_EQ(keyLabel("a"), "A") << "a key the layout cannot name";
    EXPECT_EQ(keyLabel("pad_a"), "Pad A");
    // The labeler is global and would otherwise rename W in later tests.
    setKeyLabeler(nullptr);
}

} // namespace
