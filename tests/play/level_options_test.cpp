// The command-line options that start a level directly and hand it to the
// autopilot.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace furrow;

TEST(LevelOptions, ParseTheLevelTheVehicleAndTheAutopilot) {
    std::string error;
    std::optional<Options> o =
        parseCommandLine({"--headless", "--level", "12", "--vehicle", "2", "--autoplay"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->level, 12);
    EXPECT_EQ(o->vehicle, 2);
    EXPECT_TRUE(o->autoplay);

    // The same optional takes the second result, so 0 and false below are the defaults and not
    // leftovers from the first parse.
    o = parseCommandLine({"--level", "23"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->level, 23);
    EXPECT_EQ(o->vehicle, 0);
    EXPECT_FALSE(o->autoplay);
}

TEST(LevelOptions, RejectWhatNoLevelOrVehicleMeans) {
    // The first parse above takes vehicle 2 and the second takes level 23, so 3 and 24 are each
    // one past the highest value. The last two lists show that the autopilot is refused without a
    // level, even when a vehicle is named.
    const std::vector<std::vector<std::string>> bad = {
        {"--level", "0"},
        {"--level", "24"},
        {"--level", "1.5"},
        {"--level"},
        {"--level", "3", "--vehicle", "3"},
        {"--vehicle", "-1"},
        {"--autoplay"},
        {"--vehicle", "1", "--autoplay"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args.front() << " " << args.size();
        EXPECT_FALSE(error.empty());
    }
}
