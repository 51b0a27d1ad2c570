/*
 * Steps single animals through a bare engine to check when they call and when they turn for home,
 * then loads one from scene text to check how its state is named. The timing tests advance whole
 * frames at 60 to the second and read the component's public fields after each step. State carries
 * over from step to step, so the order of moves and frames within a test matters.
 */
#include "platform/Content.h"
#include "platform/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "props/AnimalSounds.h"
#include "props/FSM.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class AnimalsTest : public ::testing::Test, public EngineFixture {};

TEST_F(AnimalsTest, CallsComeOnTheFirstFrameThenEveryIntervalNeverEntryZero) {
    Object& cow = engine.createObject("Cow");
    AudioSource& source = cow.add<AudioSource>();
    AnimalSounds& s = cow.add<AnimalSounds>();
    s.sounds = {"never", "cow", "sheep"};
    // Equal limits take the chance out of the interval, which lets the frames between calls be
    // checked.
    s.minTime = s.maxTime = 3.0f;
    std::vector<long long> calls;
    for (int f = 0; f < 400; ++f) {
        frames(1);
        // A timer at exactly 0 after a frame marks a call in that frame, because it is reset to 0
        // and not counted down to it.
        if (s.timer == 0.0f) calls.push_back(engine.time().frameCount);
        EXPECT_NE(source.clip, "never");
    }
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], 1) << "both counters start at 0";
    // 3 s at 60 frames a second is 180 frames, and adding up frame times can need one more. Calls
    // on frames 1, 181 or 182, and 361 to 363 explain why 400 frames give at least three.
    EXPECT_GE(calls[1] - calls[0], 180);
    EXPECT_LE(calls[1] - calls[0], 181) << "3 s, lengthened to a whole frame at most";
}

TEST_F(AnimalsTest, AStrayWalksHomeAndRests) {
    Object& sheep = engine.createObject("Sheep");
    // The object stays inactive until it is placed and has both components, so that the first
    // frame records the right home.
    sheep.setActive(false);
    sheep.localPosition = Vec3(20, 0, 20);
    sheep.add<NavAgent>();
    FSM& fsm = sheep.add<FSM>();
    sheep.setActive(true);
    frames(1);
    EXPECT_EQ(fsm.homePosition, Vec3(20, 0, 20));

    sheep.setPosition(Vec3(30.5f, 0, 20)); // 10.5 from home
    frames(1);
    // The change of state and the new target come one frame apart, so each gets its own step.
    EXPECT_EQ(fsm.state, FSM::State::BackHome);
    frames(1);
    EXPECT_EQ(fsm.target, Vec3(20, 0, 20)) << "heading home";
    sheep.setPosition(Vec3(24, 0, 20)); // within 4 of home
    frames(1);
    EXPECT_EQ(fsm.state, FSM::State::Idle);
    EXPECT_TRUE(fsm.idling);
    // 5 s is 300 frames; the extra one covers rounding in the summed time.
    frames(301); // a rest of 5 s
    EXPECT_EQ(fsm.state, FSM::State::Search);
    EXPECT_EQ(fsm.idlingTime, fsm.idleTimeReset);
}

TEST_F(AnimalsTest, AtExactlyTenFromHomeItKeepsWandering) {
    Object& hen = engine.createObject("Hen");
    hen.setActive(false);
    hen.add<NavAgent>();
    FSM& fsm = hen.add<FSM>();
    hen.setActive(true);
    frames(1);
    // The hen was never placed, so its home is the origin and it now stands exactly 10 away. The
    // limit must be passed, as 10.5 does above, and not just reached.
    hen.setPosition(Vec3(10, 0, 0));
    frames(1);
    EXPECT_EQ(fsm.state, FSM::State::Search);
}

TEST_F(AnimalsTest, SceneDataNamesTheStateAndTheAgent) {
    Content content{FURROW_TEST_DATA "/content"};
    // The state is pasted in as raw JSON, so callers bring their own quotes and can also pass a
    // bare number.
    auto cow = [](const std::string& state) {
        return R"({"objects": [{"name": "Herd", "children": [{"name": "Cow", "components": [
          {"type": "NavAgent"}, {"type": "FSM", "agent": ".", "state": )" +
               state + "}]}]}]}";
    };
    std::unique_ptr<Scene> scene = content.loadSceneText(cow(R"("BackHome")"), "herd.json", "Herd");
    const FSM& fsm = *scene->find("Herd/Cow")->get<FSM>();
    EXPECT_EQ(fsm.state, FSM::State::BackHome);
    EXPECT_EQ(fsm.agent.get(), scene->find("Herd/Cow")->get<NavAgent>());
    const FieldInfo& state = *Registry::global().find("FSM")->field("state");
    EXPECT_EQ(state.read(&fsm), std::optional<ScalarValue>(std::string("BackHome")));

    const std::string names = R"(expected one of "Idle", "Search", "BackHome", "Flee", got )";
    // Names must match in case, and a number is refused even though BackHome is at index 2 in the
    // list.
    for (const char* bad : {R"("Run")", R"("idle")", "2"}) {
        SCOPED_TRACE(bad);
        try {
            content.loadSceneText(cow(bad), "herd.json", "Herd");
            // Reached only when the load did not throw, which would otherwise let a bad value pass
            // unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), "herd.json: Herd/Cow: FSM.state: " + names + bad);
        }
    }
}

} // namespace
