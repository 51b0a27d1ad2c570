/*
 * Runs the game headless with a statistics file requested and reads the CSV back row by row.
 * headlessRun builds the options the runs share: the store is in memory, so no saved game is
 * touched, and the frame count ends the run. The last test checks just the parsing of the options.
 */
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/Log.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace furrow {
namespace {

namespace fs = std::filesystem;

Options headlessRun(long long frames, const fs::path& stats) {
    Options o;
    o.headless = true;
    o.contentDir = FURROW_SOURCE_CONTENT;
    o.storePath = ":memory:";
    o.scene = "Menu";
    o.frames = frames;
    o.statsPath = stats.string();
    return o;
}

TEST(FrameStats, OneRowPerFrameWithItsPhysicsSteps) {
    setLogEcho(false);
    test::TempFolder folder;
    const fs::path file = folder.path() / "frames.csv";
    ASSERT_EQ(runGame(headlessRun(60, file)), 0);
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "frame,cpu_ms,physics_steps,draw_calls");
    int rows = 0, steps = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        long long frame = -1;
        double cpu = -1;
        int physics = -1, calls = -1;
        char c1 = 0, c2 = 0, c3 = 0;
        // The three characters take up the commas. A missing or malformed column makes the
        // extraction fail and ends the test at that row.
        ASSERT_TRUE(row >> frame >> c1 >> cpu >> c2 >> physics >> c3 >> calls) << line;
        EXPECT_EQ(frame, rows + 1) << "frames count from 1";
        EXPECT_GE(cpu, 0.0);
        EXPECT_EQ(calls, 0) << "nothing is drawn headless";
        steps += physics;
        ++rows;
    }
    EXPECT_EQ(rows, 60);
    // A second of frames at 1/60 holds fifty 0.02 s physics steps.
    EXPECT_EQ(steps, 50);
}

TEST(FrameStats, AFileThatCannotBeWrittenStopsTheRun) {
    setLogEcho(false);
    test::TempFolder folder;
    // The folders above the file do not exist, so it cannot be created and the run ends with code
    // 2.
    EXPECT_EQ(runGame(headlessRun(1, folder.path() / "no" / "such" / "frames.csv")), 2);
}

TEST(FrameStats, OptionsParse) {
    std::string error;
    auto o = parseCommandLine({"--stats", "out.csv", "--bench"}, error);
    // Having --bench after the file name shows that --stats takes one word and no more.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->statsPath, "out.csv");
    EXPECT_TRUE(o->bench);
    EXPECT_FALSE(parseCommandLine({"--stats"}, error));
    EXPECT_NE(error.find("--stats"), std::string::npos) << error;
}

} // namespace
} // namespace furrow
