/*
 * Drives ScriptRunner against a live engine and checks exit codes, messages and the number of
 * frames played. The runner does not advance the engine itself: it calls a function the test
 * supplies, which plays one frame and returns whether to go on. The fixture's run wraps this and
 * pairs the exit code with the last line logged, which is where a failure is reported. Scripts run
 * within one test share the engine, so what one changes is still there for the next.
 */
#include "app/Script.h"
#include "platform/Content.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "props/FSM.h"
#include "support/LogCapture.h"
#include "support/Probe.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// Each test gets a new fixture, and with it an empty store and a freshly loaded scene. The order
// of the members matters: engine uses content and store, so both are declared before it.
class ScriptTest : public ::testing::Test {
  protected:
    ScriptTest()
        : store(openMemoryStore()),
          engine(*store, [this](const std::string& n) { return content.loadScene(n); }) {
        // The scene's objects carry Probe, so the test classes are registered before it is loaded.
        registerTestClasses();
        engine.loadSceneNow("Good");
    }

    // Runs a script; returns its exit code and the log line it ended with.
    std::pair<int, std::string> run(const std::string& text) {
        // The length of the log is noted first, so a script that logs nothing gives an empty text
        // and not a line from an earlier one.
        std::size_t before = test::logged().size();
        ScriptRunner runner(engine, 1.0 / 60, [&] {
            engine.frame(1.0 / 60);
            return !engine.quitRequested();
        });
        int code = runner.runText(text);
        std::string last = test::logged().size() > before ? test::logged().back() : "";
        return {code, last};
    }

    Content content{FURROW_TEST_DATA "/content"};
    std::unique_ptr<Store> store;
    Engine engine;
};

TEST_F(ScriptTest, PassingScriptExitsZero) {
    auto [code, last] = run(R"(# every form once
frames 2
wait 0.5
expect scene Good
expect timescale 1
store set Cash 1500
expect store Cash 1500
expect store Missing 0
expect active Controller
expect active Road/Cone2/Tip
expect inactive Road/BigCone/Tip
expect active Probe.other
expect active Probe.list[1]
expect field Probe.count 3
expect field Probe.speed 2.50001
expect field Probe.flag true
expect field Probe.label controller
press Button
expect log No such log line ever
)");
    EXPECT_EQ(code, 1) << "the last expect must fail";
    EXPECT_EQ(last, "line 19: expected log line \"No such log line ever\", got none");
}

TEST_F(ScriptTest, FailuresNameTheLineAndWhatWasFound) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"frames 1\n\nexpect store Cash 5", "line 3: expected Cash = 5, got 0"},
        {"expect field Probe.count 4", "line 1: expected 4, got 3"},
        {"expect text Controller hello",
         "line 1: expected text \"hello\", got Controller has no text"},
        {"expect inactive Controller", "line 1: expected Controller inactive, got active"},
        {"expect active Nobody", "line 1: expected Nobody active, got no object Nobody"},
        {"expect active Probe.list[2]",
         "line 1: expected Probe.list[2] active, got no object Probe.list[2]"},
        {"until store Cash 1 0.5", "line 1: expected Cash = 1, got 0 within 0.5 s"},
        {"press Controller", "line 1: Controller has no button"},
        {"fly away", "line 1: unknown command fly"},
        {"frames many", "line 1: frames needs a whole number from 0 to 100000000, not many"},
        {"frames 1\nframes", "line 2: frames needs a whole number"},
        {"wait 1 2", "line 1: wait needs a number of seconds"},
        {"wait 1e300", "line 1: wait needs a number of seconds from 0 to 86400, not 1e300"},
        {"wait -1", "line 1: wait needs a number of seconds from 0 to 86400, not -1"},
        {"until scene Good inf",
         "line 1: until needs a number of seconds from 0 to 86400, not inf"},
        {"drive 0 nan 2", "line 1: drive needs THROTTLE and STEER from -1 to 1, not 0 nan"},
        {"drive 1.5 0 2", "line 1: drive needs THROTTLE and STEER from -1 to 1, not 1.5 0"},
        {"key F99 1", "line 1: key: no key is named F99"},
        {"key up+F99 1", "line 1: key: no key is named F99"},
        {"key up+ 1", "line 1: key: no key is named up+"},
        {"key up 1e400", "line 1: key needs a number of seconds from 0 to 86400, not 1e400"},
        {"store set Cash 2147483648",
         "line 1: store needs: store set KEY VALUE (a 32-bit whole number)"},
        {"expect field Probe.count nan", "line 1: not a finite number: nan"},
        {"set field Probe.speed 1e999", "line 1: Probe.speed: expected a number, got \"1e999\""},
        {"\x1b]0;owned\x07 1", "line 1: unknown command \\x1b]0;owned\\x07"},
    };
    for (const Case& c : cases) {
        auto [code, last] = run(c.script);
        EXPECT_EQ(code, 1) << c.script;
        EXPECT_EQ(last, c.message) << c.script;
    }
}

TEST_F(ScriptTest, KeyHoldsSeveralKeysTogetherForItsTime) {
    int both = 0, frames = 0;
    // Counts the frames in which both keys are down, read right after each frame.
    ScriptRunner runner(engine, 1.0 / 60, [&] {
        engine.frame(1.0 / 60);
        ++frames;
        if (engine.input().key("up") && engine.input().key("left")) ++both;
        return true;
    });
    EXPECT_EQ(runner.runText("key up+left 0.5\nframes 1\n"), 0);
    // Half a second at 60 frames a second is 30 frames. The extra frame at the end of the script
    // would raise this to 31 if the keys were still held.
    EXPECT_EQ(both, 30);
    EXPECT_EQ(frames, 31) << "both let go after their time";
}

TEST_F(ScriptTest, TheScriptFileIsClosedWhileItRuns) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "run.script";
    std::ofstream(file) << "frames 1\nopen-files\n";
    // Nothing a script starts (a browser for a page) may inherit the file.
    bool checked = false;
    // Adds a command that inspects the process from inside a running script. A returned text makes
    // its line fail; an empty result lets the script go on.
    ScriptRunner::addCommand(
        {"open-files",
         {0, 0},
         "open-files takes no words",
         [&](ScriptRunner&, const ScriptLine&) -> std::optional<std::string> {
             checked = true;
             // On Linux this folder holds one symbolic link for each descriptor the process has
             // open, so a link to the script's path means that the file is still open.
             for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
                 // A link that cannot be read sets error and gives an empty path, which does not
                 // match, where the other form would throw.
                 std::error_code error;
                 if (std::filesystem::read_symlink(e.path(), error) == file)
                     return "the script is open as " + e.path().filename().string();
             }
             return std::nullopt;
         }});
    ScriptRunner runner(engine, 1.0 / 60, [&] {
        engine.frame(1.0 / 60);
        return true;
    });
    EXPECT_EQ(runner.runFile(file.string()), 0) << test::logged().back();
    // Without this check the test would also pass if the command had never been reached.
    EXPECT_TRUE(checked);
}

TEST_F(ScriptTest, UntilRunsFramesUntilTheConditionHolds) {
    long long before = engine.time().frameCount;
    // Flag was never stored, and a missing number reads as 0, so the condition holds from the
    // start.
    EXPECT_EQ(run("until store Flag 0 5\n").first, 0);
    EXPECT_EQ(engine.time().frameCount, before) << "a condition that holds runs no frame";

    // The call is due after one second, which is 60 frames of 1/60 s and well inside the limit of
    // 2 seconds.
    engine.scene().find("Controller")->get<Probe>()->invoke("hide", 1.0f);
    EXPECT_EQ(run("until inactive Controller 2\n").first, 0);
    EXPECT_EQ(engine.time().frameCount, before + 60);
}

TEST_F(ScriptTest, CameraNamesTheOneThatDrawsTheWorld) {
    Object& farm = engine.createObject("Farm");
    farm.add<Camera>();
    Object& garage = engine.createObject("Garage");
    garage.add<Camera>().depth = 1;
    // Both cameras are active here, and the greater depth decides. Switching Garage off leaves
    // Farm, and switching off both leaves none.
    EXPECT_EQ(run("expect camera Garage").first, 0);
    EXPECT_EQ(run("expect camera Farm").second, "line 1: expected camera Farm, got Garage");
    garage.setActive(false);
    EXPECT_EQ(run("expect camera Farm").first, 0);
    farm.setActive(false);
    EXPECT_EQ(run("expect camera Farm").second, "line 1: expected camera Farm, got none");
}

TEST_F(ScriptTest, PressFailsOnAButtonThatIgnoresTouches) {
    engine.scene().find("Button")->get<Button>()->interactable = false;
    EXPECT_EQ(run("press Button").second, "line 1: Button does not respond to touches");
    // The button still ignores touches at this point, so the new message shows that being inactive
    // is checked first.
    engine.scene().find("Button")->setActive(false);
    EXPECT_EQ(run("press Button").second, "line 1: Button is not active");
}

TEST_F(ScriptTest, SetFieldGoesThroughTheFieldsOwnLoader) {
    Object& cow = engine.createObject("Cow");
    cow.add<NavAgent>();
    cow.add<FSM>();
    // The state is checked right after it is set and again three frames later, so it must also
    // outlast the frames played with alive set to false. The label takes the rest of its line,
    // spaces included.
    EXPECT_EQ(run(R"(frames 1
set field FSM.alive false
set field FSM.state Idle
expect field FSM.state Idle
frames 3
expect field FSM.state Idle
set field Probe.count 7
expect field Probe.count 7
set field Probe.label two words
expect field Probe.label two words
)")
                  .first,
              0);
    struct Case {
        std::string script;
        std::string message;
    };
    // These run after the script above, so the state is still Idle when Search is expected. Run is
    // reported in quotes and 1 without them, since a word reaches the loader as text and a number
    // as a number.
    const Case cases[] = {
        {"expect field FSM.state Search", "line 1: expected Search, got Idle"},
        {"set field FSM.state Run",
         "line 1: FSM.state: expected one of \"Idle\", \"Search\", \"BackHome\", \"Flee\", "
         "got \"Run\""},
        {"set field FSM.state 1",
         "line 1: FSM.state: expected one of \"Idle\", \"Search\", \"BackHome\", \"Flee\", "
         "got 1"},
        {"set field Probe.count 2.5", "line 1: Probe.count: expected a whole number, got 2.5"},
        {"set field Probe.other Controller", "line 1: Probe.other cannot be set from a script"},
        {"set field Probe.nothing 1", "line 1: Probe has no field nothing"},
        {"set Probe.count 1", "line 1: set needs: set field Class.field VALUE"},
    };
    for (const Case& c : cases) {
        auto [code, last] = run(c.script);
        EXPECT_EQ(code, 1) << c.script;
        EXPECT_EQ(last, c.message) << c.script;
    }
}

} // namespace
