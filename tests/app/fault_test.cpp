#include "app/ExitCode.h"
#include "app/Game.h"
#include "support/LogCapture.h"
#include "support/Probe.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace furrow {
namespace {

// A fault in a behaviour's code ends the run with its own code and a log
// line that names the object and the step, also from inside a sequence.
TEST(FaultTest, AFaultEndsTheRunNamingTheObject) {
    test::registerTestClasses();
    test::TempFolder folder;
    struct Case {
        const char* step;
        const char* line;
    };
    for (Case c :
         {Case{"update", "Run-time fault in Controller (Probe.update): probe fault"},
          Case{"sequence", "Run-time fault in Controller (Probe.sequence): probe fault"}}) {
        const auto script = folder.path() / "fault.script";
        std::ofstream(script) << "frames 1\nset field Probe.fault " << c.step << "\nframes 3\n";
        Options options;
        options.headless = true;
        options.contentDir = FURROW_TEST_DATA "/content";
        options.storePath = ":memory:";
        options.scriptPath = script.string();
        const std::size_t before = test::logged().size();
        EXPECT_EQ(runGame(options), kExitFault) << c.step;
        EXPECT_NE(std::find(test::logged().begin() + long(before), test::logged().end(), c.line),
                  test::logged().end())
            << (test::logged().size() > before ? test::logged().back() : "nothing logged");
    }
}

} // namespace
} // namespace furrow
