/*
 * Drives an engine frame by frame and checks when the steps of small components run. The
 * components write to a shared journal or count their calls, so a test compares a whole sequence
 * or a total after a chosen number of frames. Scenes are either built by hand and passed to
 * loadSceneNow, or filled through createObject while the engine runs. Unless told otherwise
 * frames() advances 1/60 s a frame, so frame counts double as game time: 60 frames are one second
 * at time scale 1. The closing tests cover system lookup by class and repeatable random numbers.
 */
#include "platform/Random.h"
#include "platform/Registry.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

using Journal = std::vector<std::string>;

// Activates its target in its creation step, as a level controller does.
class Activator : public Component {
  public:
    Handle<Object> target;
    void awake() override {
        journal().push_back(object().name + ".awake");
        target->setActive(true);
    }
};

// A timed sequence that notes each step.
class Sequencer : public Component {
  public:
    float delay = 1.0f;
    int steps = 0;
    // The value of steps tells how far this has come: 1 after the first timed wait, 2 after the
    // one-frame wait, 3 after the second timed wait. Mixing both kinds lets a test freeze game
    // time and see which of them still ends.
    Task run() {
        co_await wait(delay);
        ++steps;
        co_await nextFrame();
        ++steps;
        co_await wait(delay);
        ++steps;
    }
    void start() override { startCoroutine(run()); }
};

struct Counter : Component {
    int fixed = 0, updates = 0, pings = 0;
    void fixedUpdate() override { ++fixed; }
    void update() override { ++updates; }
    void ping() { ++pings; }
    // Ties the string "ping" to the method, so that invoke and cancelInvoke can refer to it by
    // name.
    static void describe(ClassBuilder<Counter>& c) { c.op("ping", &Counter::ping); }
};

// The static object below runs this constructor before any test body, so the classes are in the
// global registry by then.
struct Registered {
    Registered() {
        registerTestClasses();
        Registry::global().add<Counter>("Counter");
        Registry::global().add<Sequencer>("Sequencer");
        Registry::global().add<Activator>("Activator");
    }
} registered;

class EngineTest : public ::testing::Test, public EngineFixture {};

TEST_F(EngineTest, CreationStepsOfAllObjectsRunBeforeAnyStart) {
    auto scene = std::make_unique<Scene>("Test");
    scene->create("A").add<Probe>();
    Object& b = scene->create("B");
    b.add<Probe>();
    Object& c = scene->create("C", &b);
    c.add<Probe>();
    Object& hidden = scene->create("Hidden");
    hidden.setActive(false);
    hidden.add<Probe>();
    engine.loadSceneNow(std::move(scene));
    // Awake and enable come in pairs, object by object, and no start may appear until a frame
    // runs. Hidden was switched off before the load and leaves no entry.
    EXPECT_EQ(journal(),
              (Journal{"A.awake", "A.enable", "B.awake", "B.enable", "C.awake", "C.enable"}));
    journal().clear();
    Probe::recordFrames = true;
    frames(1, Time::fixedStep); // a frame long enough for one physics step
    EXPECT_EQ(journal(),
              (Journal{"A.start", "B.start", "C.start", "A.fixed", "B.fixed", "C.fixed", "A.update",
                       "B.update", "C.update", "A.late", "B.late", "C.late"}));
}

TEST_F(EngineTest, ObjectActivatedInACreationStepIsCreatedAtOnceAndOnlyOnce) {
    auto scene = std::make_unique<Scene>("Test");
    Object& a = scene->create("A");
    Object& level = scene->create("Level");
    level.setActive(false);
    level.add<Probe>();
    // A comes before Level in the scene, so Level is switched on while A is still being created.
    // The load must not create it a second time when it gets to Level itself.
    a.add<Activator>().target = &level;
    engine.loadSceneNow(std::move(scene));
    EXPECT_EQ(journal(), (Journal{"A.awake", "Level.awake", "Level.enable"}));
}

TEST_F(EngineTest, LateActivationAndDisabledBehaviours) {
    auto scene = std::make_unique<Scene>("Test");
    Object& late = scene->create("Late");
    late.setActive(false);
    late.add<Probe>();
    Object& off = scene->create("Off");
    // Only the component is off, its object stays active. That is why awake still runs at load,
    // but enable does not.
    off.add<Probe>().setEnabled(false);
    engine.loadSceneNow(std::move(scene));
    EXPECT_EQ(journal(), (Journal{"Off.awake"}));
    Probe::recordFrames = true;
    frames(2);
    EXPECT_EQ(journal(), (Journal{"Off.awake"})) << "a disabled behaviour gets no start or frames";

    journal().clear();
    engine.scene().find("Late")->setActive(true);
    engine.scene().find("Off")->get<Probe>()->setEnabled(true);
    // Late was inactive at load and goes through creation now. Off had its awake then, so it gets
    // only enable.
    EXPECT_EQ(journal(), (Journal{"Late.awake", "Late.enable", "Off.enable"}));
    journal().clear();
    frames(1, Time::fixedStep);
    EXPECT_EQ(journal(), (Journal{"Late.start", "Off.start", "Late.fixed", "Off.fixed",
                                  "Late.update", "Off.update", "Late.late", "Off.late"}));

    journal().clear();
    engine.scene().find("Late")->setActive(false);
    frames(1, Time::fixedStep);
    EXPECT_EQ(journal(), (Journal{"Late.disable", "Off.fixed", "Off.update", "Off.late"}));
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
    struct Case {
        double scale;
        int frames;
        int fixed;
    };
    // A physics step is 0.02 s of game time: 60 frames at scale 1 make one second, so 50 steps,
    // and scale 0.5 halves that to 25. At scale 0.001 a frame adds 1/60 ms, so 1199 frames stay
    // just short of 20 ms and the 1200th completes a step.
    for (Case c : {Case{1.0, 60, 50}, Case{0.0, 600, 0}, Case{0.5, 60, 25}, Case{0.001, 1199, 0},
                   Case{0.001, 1200, 1}}) {
        Object& o = engine.createObject("Counter");
        Counter& counter = o.add<Counter>();
        engine.setTimeScale(c.scale);
        // Time left over from the previous case could complete a step early, and the last two
        // cases differ by a single frame.
        engine.time().accumulator = 0.0;
        frames(c.frames);
        EXPECT_EQ(counter.fixed, c.fixed) << "scale " << c.scale << ", frames " << c.frames;
        EXPECT_EQ(counter.updates, c.frames) << "per-frame steps run at any time scale";
        engine.destroy(o);
        // The destroy takes effect when a frame ends, so this clears the Counter away before the
        // next case.
        frames(1);
    }
}

TEST_F(EngineTest, TimedSequencesCountGameTime) {
    Object& o = engine.createObject("Seq");
    Sequencer& s = o.add<Sequencer>();
    frames(60); // started in the first frame: one second of waiting ends in frame 61
    EXPECT_EQ(s.steps, 0);
    frames(1);
    EXPECT_EQ(s.steps, 1);
    engine.setTimeScale(0.0);
    // The first timed wait ended one frame ago, so only the one-frame wait is open here. The
    // second timed wait then begins with game time already frozen and needs its full 60 frames
    // later.
    frames(1);
    EXPECT_EQ(s.steps, 2) << "a wait of one frame ignores the time scale";
    frames(600);
    EXPECT_EQ(s.steps, 2) << "game time stands still at time scale 0";
    engine.setTimeScale(1.0);
    frames(60);
    EXPECT_EQ(s.steps, 3);
    EXPECT_EQ(engine.scheduledCount(), 0u);
}

TEST_F(EngineTest, SequenceEndsWithItsObject) {
    Object& o = engine.createObject("Seq");
    Handle<Sequencer> s = &o.add<Sequencer>();
    frames(2);
    EXPECT_EQ(engine.scheduledCount(), 1u);
    engine.destroy(o);
    frames(1);
    EXPECT_FALSE(s);
    EXPECT_EQ(engine.scheduledCount(), 0u);
    frames(120); // nothing resumes a sequence whose object is gone
}

TEST_F(EngineTest, DelayedAndRepeatingCalls) {
    Object& o = engine.createObject("Calls");
    Counter& c = o.add<Counter>();
    c.invoke("ping", 0.5f);
    // Half a second is 30 frames. The call is set up between frames, so the very next one counts,
    // and no extra frame is needed as for a sequence begun in start().
    frames(29);
    EXPECT_EQ(c.pings, 0);
    frames(1);
    EXPECT_EQ(c.pings, 1);
    frames(120);
    EXPECT_EQ(c.pings, 1) << "a delayed call runs once";

    c.pings = 0;
    c.invokeRepeating("ping", 1.0f, 0.5f);
    frames(180); // calls at 1, 1.5, 2, 2.5 and 3 seconds
    EXPECT_EQ(c.pings, 5);
    c.cancelInvoke("ping");
    frames(180);
    EXPECT_EQ(c.pings, 5);

    c.pings = 0;
    engine.setTimeScale(0.0);
    c.invoke("ping", 0.1f);
    frames(600);
    EXPECT_EQ(c.pings, 0) << "delayed calls wait for game time";
}

TEST_F(EngineTest, DestroyHappensAtTheEndOfTheFrame) {
    Object& o = engine.createObject("Doomed");
    engine.createObject("Child", &o).add<Probe>();
    // As a condition, a handle tells whether its object still exists; live() turns null as soon as
    // destruction is pending. The handles are taken first because the objects below are gone after
    // the frame.
    Handle<Object> h = &o;
    Handle<Object> child = o.find("Child");
    Handle<Probe> part = o.find("Child")->get<Probe>();
    engine.destroy(o);
    EXPECT_TRUE(h) << "still there until the frame ends";
    EXPECT_EQ(h.live(), nullptr) << "but no longer live";
    EXPECT_EQ(child.live(), nullptr) << "nor is anything below it";
    EXPECT_EQ(part.live(), nullptr) << "nor the components on it";
    frames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(child);
    EXPECT_EQ(journal().back(), "Child.destroy");

    Object& later = engine.createObject("Later");
    Handle<Object> lh = &later;
    engine.destroy(later, 1.0f);
    frames(59);
    EXPECT_EQ(lh.live(), &later) << "a delayed destroy is not pending until its time";
    frames(1);
    EXPECT_FALSE(lh);
}

TEST_F(EngineTest, HandlesReadEmptyAfterASceneChange) {
    static Handle<Object> held; // like a controller's static handle
    auto first = std::make_unique<Scene>("First");
    held = &first->create("Controller");
    engine.loadSceneNow(std::move(first));
    ASSERT_TRUE(held);
    engine.loadSceneNow(std::make_unique<Scene>("Second"));
    EXPECT_FALSE(held);
}

TEST_F(EngineTest, KeptObjectsSurviveSceneChanges) {
    Object& ads = engine.createObject("Ads");
    engine.keepAcrossScenes(ads);
    Handle<Object> h = &ads;
    engine.loadSceneNow(std::make_unique<Scene>("Other"));
    EXPECT_TRUE(h);
    EXPECT_EQ(engine.findByName("Ads"), h.get());
}

TEST_F(EngineTest, AChildMadeUnderAKeptObjectIsKeptWithIt) {
    Object& ads = engine.createObject("Ads");
    engine.keepAcrossScenes(ads);
    // Only the parent was marked as kept. The child is made later and must still end up in the
    // persistent scene.
    Object& banner = engine.createObject("Banner", &ads);
    banner.add<Probe>();
    Handle<Object> h = &banner;
    engine.loadSceneNow(std::make_unique<Scene>("Other"));
    engine.frame(1.0 / 60);
    ASSERT_TRUE(h);
    EXPECT_EQ(ads.children(), std::vector<Object*>{&banner});
    EXPECT_EQ(&engine.persistentScene(), h->scene());
}

TEST_F(EngineTest, InstantiateCopiesATemplateWithInnerReferences) {
    Object& outside = engine.createObject("Outside");
    Object& tmpl = engine.createObject("Coin");
    // The copy must take its position from the call and start unrotated, so this turn may not
    // carry over.
    tmpl.localRotation = eulerDegrees({0, 90, 0});
    Object& part = engine.createObject("Part", &tmpl);
    Probe& p = tmpl.add<Probe>();
    p.other = &part;
    // One reference points inside the template, one outside. In the copy the first must lead to
    // the copied Part, the second still to the same Outside.
    p.list = {&part, &outside};
    tmpl.setActive(false);
    journal().clear();

    Object& copy = engine.instantiate(tmpl, {1, 2, 3});
    EXPECT_EQ(copy.position(), Vec3(1, 2, 3));
    EXPECT_EQ(copy.rotation(), identityRotation());
    EXPECT_FALSE(copy.activeSelf()) << "a copy of an inactive template is inactive";
    Probe* cp = copy.get<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->other.get(), copy.find("Part"));
    EXPECT_EQ(cp->list[0].get(), copy.find("Part"));
    EXPECT_EQ(cp->list[1].get(), &outside);
    EXPECT_TRUE(journal().empty());
    copy.setActive(true);
    EXPECT_EQ(journal(), (Journal{"Coin.awake", "Coin.enable"}));
}

TEST_F(EngineTest, FindWithTagSkipsInactiveObjects) {
    Object& a = engine.createObject("A");
    a.tag = "Player";
    a.setActive(false);
    Object& b = engine.createObject("B");
    b.tag = "Player";
    // A has the same tag and was made first, so it would be the answer if inactive objects
    // counted.
    EXPECT_EQ(engine.findWithTag("Player"), &b);
    b.setActive(false);
    EXPECT_EQ(engine.findWithTag("Player"), nullptr);
}

TEST_F(EngineTest, RequestedSceneReplacesTheCurrentOneAfterTheFrame) {
    int built = 0;
    // The builder counts its calls, and requestScene takes an index into the list of names, so 1
    // means Menu.
    Engine local(*store,
                 [&](const std::string& name) {
                     ++built;
                     auto s = std::make_unique<Scene>(name);
                     s->create("Root");
                     return s;
                 },
                 {"Splash", "Menu", "GamePlay"});
    local.loadSceneNow("Splash");
    local.requestScene(1);
    EXPECT_EQ(local.scene().name(), "Splash");
    local.frame(1.0 / 60);
    EXPECT_EQ(local.scene().name(), "Menu");
    EXPECT_EQ(built, 2);
}

} // namespace

namespace {

TEST_F(EngineTest, ASystemIsFoundByItsClassAsSystemsComeAndGo) {
    // Music is also a Sound, so a lookup for Sound may answer with either, and each add or remove
    // can change the answer.
    struct Sound : System {};
    struct Music : Sound {};
    Sound sound;
    Music music;
    EXPECT_EQ(engine.system<Sound>(), nullptr);
    engine.addSystem(sound);
    EXPECT_EQ(engine.system<Sound>(), &sound) << "a miss is not kept past an add";
    EXPECT_EQ(engine.system<Music>(), nullptr);
    engine.addSystem(music);
    EXPECT_EQ(engine.system<Sound>(), &sound) << "the first one of the class";
    EXPECT_EQ(engine.system<Music>(), &music);
    engine.removeSystem(sound);
    EXPECT_EQ(engine.system<Sound>(), &music) << "an answer is not kept past a remove";
    engine.removeSystem(music);
    EXPECT_EQ(engine.system<Sound>(), nullptr);
    EXPECT_EQ(engine.system<Music>(), nullptr);
}

TEST(RandomTest, EveryEngineReplaysTheSameNumbersWithinRange) {
    auto store = openMemoryStore();
    std::vector<float> first, second;
    for (std::vector<float>* run : {&first, &second}) {
        // Building an engine puts the shared generator back to the same start, which is why both
        // runs match without a seed being set here.
        Engine engine(*store);
        for (int i = 0; i < 100; ++i)
            run->push_back(randomRange(-2.0f, 3.0f));
    }
    EXPECT_EQ(first, second);
    for (float v : first) {
        EXPECT_GE(v, -2.0f);
        EXPECT_LE(v, 3.0f);
    }
    for (int i = 0; i < 200; ++i) {
        // Whole numbers leave out the upper bound: only 3, 4 and 5 may come.
        int n = randomRange(3, 6);
        EXPECT_TRUE(n >= 3 && n < 6) << n;
    }
    EXPECT_EQ(randomRange(5, 5), 5);
}

// Its three draws come in one fixed order, so a seed gives the same point
// whichever compiler built the game (the browser's draws them apart otherwise).
TEST(RandomTest, APointInsideTheSphereIsTheSameOnEveryBuild) {
    seedRandom(7);
    // Hex floats give the exact values, since the comparison allows no rounding. They are about
    // (-0.501, -0.095, 0.166).
    EXPECT_EQ(randomInsideUnitSphere(), Vec3(-0x1.009508p-1f, -0x1.8598ap-4f, 0x1.53aebp-3f));
}

} // namespace
