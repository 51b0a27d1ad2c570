/*
 * Plays small scenes in the physics world and judges them by poses, velocities, ray hits and the
 * events noted in EventLog. A test builds its objects, calls load() to hand the scene to the
 * engine, then mostly plays frames of exactly one 0.02 s step, so that a step count turns directly
 * into a time, a distance or a number of events. Objects moved, switched or given a new parent
 * between steps must have taken effect in the world by the next step. The time-scale and blending
 * tests use other frame lengths on purpose.
 */
#include "platform/physics/Fixture.h"

#include <functional>

using namespace furrow;
using namespace furrow::test;

namespace {

using Tally = std::map<std::string, int>;

// Switches an object off when it meets something with the given tag.
class SwitchOff : public Component {
  public:
    std::string tag = "Finish";
    bool self = false; // switch off this object instead of the other
    // Counts meetings with the wanted tag alone. Tests read it through a reference taken before
    // load(), which still points at the same component afterwards.
    int enters = 0;
    void onTriggerEnter(Object& other) override {
        if (other.tag != tag) return;
        ++enters;
        (self ? object() : other).setActive(false);
    }
};

// Destroys whatever it touches.
class Destroyer : public Component {
  public:
    // Runs in the middle of event delivery, when other pairs of the same step may still be waiting
    // for their turn.
    void onTriggerEnter(Object& other) override { Engine::current().destroy(other); }
};

TEST_F(PhysicsTest, GravityMovesDynamicBodiesAndLeavesKinematicOnesInPlace) {
    ground();
    Object& box = make("Box", Vec3(0, 3, 0));
    box.add<RigidBody>();
    box.add<BoxCollider>();
    Object& held = make("Held", Vec3(4, 3, 0));
    held.add<RigidBody>().isKinematic = true;
    held.add<BoxCollider>();
    load();
    // 150 steps are 3 s. The box has 2.5 m to fall, about 0.7 s at 9.81 m/s², which leaves the
    // rest of the time for it to settle with its centre half its height above the ground.
    steps(150);
    EXPECT_NEAR(find("Box").position().y, 0.5f, 0.02f)
        << "a dropped box comes to rest on the ground";
    EXPECT_EQ(find("Held").position(), Vec3(4, 3, 0)) << "a kinematic body holds still, exactly";
    EXPECT_EQ(find("Held").get<RigidBody>()->velocity(), Vec3(0.0f));
}

TEST_F(PhysicsTest, ABallCrossingATriggerEntersStaysEveryStepAndLeavesOnce) {
    trigger("Gate", Vec3(0, 0, 0), Vec3(2.0f));
    ball("Ball", Vec3(-5, 0, 0)).get<RigidBody>()->setVelocity(Vec3(4, 0, 0));
    load();
    steps(150);
    // 4 m/s is 0.08 m a step; the ball's centre is inside |x| < 1.5 at
    // 38 of the positions it passes through.
    const Tally expected{{"enter Ball", 1}, {"stay Ball", 38}, {"exit Ball", 1}};
    // The ball is at -5 + 0.08 n after n steps: step 44 puts it at -1.48, the first place inside,
    // and step 81 at 1.48, the last, which makes 81 - 44 + 1 = 38 stays.
    EXPECT_EQ(log("Gate").tally(), expected);
    EXPECT_EQ(log("Ball").tally(), (Tally{{"enter Gate", 1}, {"stay Gate", 38}, {"exit Gate", 1}}));
    const auto& events = log("Gate").events;
    EXPECT_EQ(events.front(), "enter Ball");
    EXPECT_EQ(events[1], "stay Ball") << "the entering step is a step inside";
    EXPECT_EQ(events.back(), "exit Ball");
    EXPECT_GT(find("Ball").position().x, 4.0f) << "a trigger blocks nothing";
}

TEST_F(PhysicsTest, DisabledBehavioursStillHearWhatTouchesTheirObject) {
    Object& gate = trigger("Gate", Vec3(0, 0, 0), Vec3(2.0f));
    // Switches off the log component alone. The gate object and its collider stay active, so the
    // pair still forms and the disabled component must still be told.
    gate.get<EventLog>()->setEnabled(false);
    ball("Ball", Vec3(-2, 0, 0)).get<RigidBody>()->setVelocity(Vec3(4, 0, 0));
    load();
    steps(10);
    EXPECT_EQ(log("Gate").count("enter Ball"), 1)
        << "a coin resting with its mover off is still picked up";
    // Off and on again with no step between must still break the pair. The ball is at x = -1.2
    // after ten steps, within the 1.5 at which it touches the gate, so the next step finds it
    // inside and reports a new enter.
    find("Gate").setActive(false);
    find("Gate").setActive(true);
    steps(1);
    EXPECT_EQ(log("Gate").count("enter Ball"), 2) << "back on while overlapping: a fresh enter";
}

TEST_F(PhysicsTest, ATriggerSwitchedOnUnderABodyInTheWorldJoinsIt) {
    // A vehicle's coin detector: a wide trigger on a child, off until a magnet.
    trigger("Zone", Vec3(0, 0, 0), Vec3(2.0f));
    Object& b = ball("Ball", Vec3(-6, 0, 0));
    Object& detector = make("Detector", Vec3(0.0f), &b);
    auto& wide = detector.add<SphereCollider>();
    wide.radius = 3.0f;
    wide.isTrigger = true;
    detector.setActive(false);
    load();
    steps(5);
    EXPECT_EQ(log("Zone").count("enter Detector"), 0);
    find("Ball/Detector").setActive(true);
    // The detector's edge starts at x = -6 + 3 = -3 and the zone's face is at -1, so at 2 m/s they
    // meet after 1 s, or 50 steps. The ball itself is then still far from the zone.
    find("Ball").get<RigidBody>()->setVelocity(Vec3(2, 0, 0));
    steps(75); // the wide sphere reaches the zone after about 1 s
    EXPECT_EQ(log("Zone").count("enter Detector"), 1);
    // The switch and the move fall between the same two steps, so the world must take in both
    // together: the detector goes out as the ball jumps away and comes back in at the ball's new
    // place, not at its old one.
    find("Ball/Detector").setActive(false);
    find("Ball").setPosition(Vec3(-20, 0, 0)); // moved by game code in the same step
    steps(2);
    find("Ball/Detector").setActive(true);
    find("Ball").setPosition(Vec3(0, 0, 0));
    steps(2);
    // Counts one event instead of comparing the whole log, since the ball's own collider is now
    // inside the zone too.
    EXPECT_EQ(log("Zone").count("enter Detector"), 2);
}

TEST_F(PhysicsTest, EventsOfAChildColliderAlsoReachItsBodysObject) {
    trigger("Gate", Vec3(0, 0, 0), Vec3(2.0f));
    Object& cart = make("Cart", Vec3(-5, 0, 0));
    auto& body = cart.add<RigidBody>();
    body.useGravity = false;
    // The cart has no collider of its own, so whatever its log holds has come up from the bumper.
    cart.add<EventLog>();
    Object& bumper = make("Bumper", Vec3(0, 0, 1), &cart);
    bumper.add<SphereCollider>().radius = 0.4f;
    bumper.add<EventLog>();
    // Both orders of creation are covered, so the events cannot depend on which side of a pair was
    // made first.
    trigger("LaterGate", Vec3(6, 0, 0), Vec3(2.0f)); // made after the cart, unlike Gate
    load();
    find("Cart").get<RigidBody>()->setVelocity(Vec3(4, 0, 0));
    // 150 steps of 0.08 m take the cart from x = -5 to 7: right through Gate at 0 and into
    // LaterGate at 6, whose near face is at 5.
    steps(150);
    // The bumper sits 1 m to the side of the gates' centre line: still inside.
    for (const char* gate : {"Gate", "LaterGate"}) {
        EXPECT_EQ(log("Cart").count(std::string("enter ") + gate), 1) << gate;
        EXPECT_EQ(log("Cart/Bumper").count(std::string("enter ") + gate), 1) << gate;
        EXPECT_EQ(log(gate).count("enter Bumper"), 1) << "the event names the collider's object";
        EXPECT_EQ(log(gate).count("enter Cart"), 0);
    }
}

TEST_F(PhysicsTest, SolidContactIsReportedOnTheFirstTouchOnly) {
    Object& g = ground();
    g.add<EventLog>();
    Object& box = make("Box", Vec3(0, 2, 0));
    box.add<RigidBody>();
    box.add<BoxCollider>();
    box.add<EventLog>();
    load();
    steps(200); // falls, bounces a little, rests
    // Comparing the whole log shows more than a count would: the small bounces and the steps at
    // rest add no contact, and a solid pair sends no enter, stay or exit.
    EXPECT_EQ(log("Box").events, (std::vector<std::string>{"contact Ground"}));
    EXPECT_EQ(log("Ground").events, (std::vector<std::string>{"contact Box"}));

    // Lifted clear and dropped again: a second touch.
    teleport(find("Box"), Vec3(0, 2, 0), identityRotation());
    steps(200);
    EXPECT_EQ(log("Box").count("contact Ground"), 2);
}

TEST_F(PhysicsTest, ABallRollingAlongTheGroundTouchesItOnce) {
    ground();
    Object& b = make("Ball", Vec3(0, 0.5f, 0));
    b.add<RigidBody>().setVelocity(Vec3(0, 0, 3));
    b.add<SphereCollider>();
    b.add<EventLog>();
    load();
    // In 10 s of rolling the point of contact keeps moving over both shapes. A new point between
    // the same two colliders must not pass for a new touch.
    steps(500);
    EXPECT_GT(find("Ball").position().z, 5.0f);
    EXPECT_EQ(log("Ball").events, (std::vector<std::string>{"contact Ground"}));
}

TEST_F(PhysicsTest, DeactivatingAnObjectInsideATriggerEndsThePairSilently) {
    trigger("Zone", Vec3(0, 0, 0), Vec3(4.0f));
    ball("Ball", Vec3(0, 0, 0));
    load();
    steps(3);
    EXPECT_EQ(log("Zone").tally(), (Tally{{"enter Ball", 1}, {"stay Ball", 3}}));

    // Both objects still overlap in space; what ends is the ball's presence in the world. The pair
    // is dropped without an exit, and the three stays so far must not grow while the ball is off.
    find("Ball").setActive(false);
    steps(5);
    EXPECT_EQ(log("Zone").count("exit Ball"), 0) << "leaving the world is not leaving the volume";
    EXPECT_EQ(log("Zone").count("stay Ball"), 3);

    find("Ball").setActive(true);
    steps(1);
    EXPECT_EQ(log("Zone").count("enter Ball"), 2) << "coming back inside is a fresh entry";
    EXPECT_EQ(log("Ball").count("enter Zone"), 2);

    // The same holds with the volume switched off around the ball.
    find("Zone").setActive(false);
    steps(3);
    EXPECT_EQ(log("Ball").count("exit Zone"), 0);
    // Three stays before the ball was switched off and one in the step after it came back; none is
    // added while the zone is off.
    EXPECT_EQ(log("Ball").count("stay Zone"), 4);
}

TEST_F(PhysicsTest, ATriggerSwitchedOffByItsHandlerFiresOnceForABodyWithTwoColliders) {
    Object& finish = trigger("Finish", Vec3(0, 0, 0), Vec3(2.0f));
    finish.tag = "Finish";
    Object& cart = make("Cart", Vec3(-3, 0, 0));
    cart.add<RigidBody>().useGravity = false;
    // The rule sits on the body's object while the colliders sit on its children, so it hears of
    // the meetings of both.
    auto& rule = cart.add<SwitchOff>();
    cart.add<EventLog>();
    // Two colliders side by side reach the volume in the same step.
    make("Left", Vec3(0, 0, -0.4f), &cart).add<SphereCollider>().radius = 0.3f;
    make("Right", Vec3(0, 0, 0.4f), &cart).add<SphereCollider>().radius = 0.3f;
    load();
    find("Cart").get<RigidBody>()->setVelocity(Vec3(5, 0, 0));
    // The spheres move 0.1 m a step and touch the box when the cart is at x = -1.3, about 17 steps
    // in. The first enter switches the volume off, so what the second collider would report in
    // that step must be dropped.
    steps(60);
    EXPECT_EQ(rule.enters, 1);
    EXPECT_EQ(log("Cart").events, (std::vector<std::string>{"enter Finish"}))
        << "no stay and no second entry once the volume is gone";
    EXPECT_FALSE(find("Finish").activeSelf());
}

TEST_F(PhysicsTest, AHandlerThatSwitchesOffItsOwnObjectEndsItsOtherEventsOfThatStep) {
    // Three volumes around the same spot begin three pairs with the ball in one step. The handler
    // switches the ball off at the first of them, so the other two are still undelivered at that
    // moment.
    for (const char* name : {"A", "B", "C"})
        trigger(name, Vec3(0, 0, 0), Vec3(3.0f)).tag = "Finish";
    Object& b = ball("Ball", Vec3(0, 0, 0));
    auto& rule = b.add<SwitchOff>();
    rule.self = true;
    load();
    steps(3);
    // A count of 1 shows that the remaining enters of the step were checked against the ball's new
    // state before delivery, not sent from a list made earlier.
    EXPECT_EQ(rule.enters, 1);
    EXPECT_FALSE(find("Ball").activeSelf());
    // The event being delivered still reaches the volume it came from.
    EXPECT_EQ(log("A").events, (std::vector<std::string>{"enter Ball"}));
    EXPECT_TRUE(log("B").events.empty());
    EXPECT_TRUE(log("C").events.empty());
}

TEST_F(PhysicsTest, DestroyingTheOtherObjectDuringDeliveryIsSafe) {
    trigger("Zone", Vec3(0, 0, 0), Vec3(4.0f)).add<Destroyer>();
    ball("Ball", Vec3(0, 0, 0));
    ball("Other", Vec3(1, 0, 0));
    load();
    // Both balls are in the zone from the start, so two enters are delivered in this one step, and
    // each handler call destroys the ball it is told of. By the end of the frame neither can be
    // found in the scene.
    steps(1);
    EXPECT_EQ(engine.scene().find("Ball"), nullptr);
    EXPECT_EQ(engine.scene().find("Other"), nullptr);
    // Normally the entering step also brings a stay. Here none follows, because the ball is
    // already marked for destruction.
    EXPECT_EQ(log("Zone").tally(), (Tally{{"enter Ball", 1}, {"enter Other", 1}}))
        << "a receiver marked for destruction gets no further event";
    steps(5);
    // The zone's own collider is the one that remains; those of the destroyed balls have left the
    // world with them.
    EXPECT_EQ(physics.colliderCount(), 1u);
}

struct TimeScaleCase {
    double scale;
    int frames;
    // Also the number of physics steps expected, since the ball is inside from the first step and
    // gets one stay a step.
    int stays;
};

class PhysicsTimeScaleTest : public PhysicsTest,
                             public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(PhysicsTimeScaleTest, PhysicsEventsFollowGameTimeOnly) {
    trigger("Zone", Vec3(0, 0, 0), Vec3(4.0f));
    ball("Ball", Vec3(0, 0, 0));
    load();
    engine.setTimeScale(GetParam().scale);
    frames(GetParam().frames);
    EXPECT_EQ(log("Zone").count("stay Ball"), GetParam().stays);
    EXPECT_EQ(physics.stepCount(), GetParam().stays);
}

// A frame lasts 1/60 s here, so 1199 frames at 0.001 give 0.01998 s, just short of a 0.02 s step,
// and 1201 give 0.02002 s, just past it. Exactly 1200 would hang on rounding. At full speed 60
// frames are 1 s, or 50 steps.
INSTANTIATE_TEST_SUITE_P(Scales, PhysicsTimeScaleTest,
                         ::testing::Values(TimeScaleCase{0.0, 600, 0},    // paused: nothing
                                           TimeScaleCase{0.001, 1199, 0}, // 0.01998 s of game time
                                           TimeScaleCase{0.001, 1201, 1}, // one step in 20 s
                                           TimeScaleCase{1.0, 60, 50}));

struct SwitchCase {
    const char* name;
    bool enabled;
    bool stopped;
};

class PhysicsSwitchTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PhysicsSwitchTest, ASwitchedOffShapeNeitherBlocksNorReports) {
    Object& wall = make("Wall", Vec3(0, 0, 0));
    wall.add<BoxCollider>().size = Vec3(1, 4, 4);
    wall.add<EventLog>();
    ball("Ball", Vec3(-3, 0, 0)).get<RigidBody>()->setVelocity(Vec3(5, 0, 0));
    load();
    steps(5);
    // The wall has been in the world for five steps and the ball is at x = -2.5, so the switch
    // must act on a shape already in use, before the ball touches it at x = -1.
    find("Wall").get<BoxCollider>()->setEnabled(GetParam().enabled);
    steps(60);
    EXPECT_EQ(log("Wall").count("contact Ball"), GetParam().stopped ? 1 : 0);
    // Unhindered, the ball would reach -2.5 + 60 × 0.1 = 3.5; stopped by the wall, it stays on the
    // near side. One comparison of two bools covers both cases.
    EXPECT_EQ(find("Ball").position().x > 1.0f, !GetParam().stopped);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsSwitchTest,
                         ::testing::Values(SwitchCase{"On", true, true},
                                           SwitchCase{"Off", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShapeCase {
    const char* name;
    std::function<void(Object&)> make;
    Vec3 scale;
    float top; // height of the shape's top at x = z = 0
};

class PhysicsShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsShapeTest, EachShapeStandsWhereItsDataAndItsObjectPutIt) {
    Object& o = make("Shape", Vec3(0.0f));
    o.localScale = GetParam().scale;
    o.localRotation = eulerDegrees(Vec3(0, 30, 0)); // turning about the vertical keeps the top
    GetParam().make(o);
    load();
    steps(1);
    // The ray goes straight down through x = z = 0, where nothing but the shape can be hit, so the
    // height of the hit is the height of its top.
    auto hit = physics.raycast(Vec3(0, 10, 0), Vec3(0, -10, 0));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, GetParam().top, 0.01f);
    EXPECT_EQ(&hit->collider->object(), &find("Shape"));
}

// The tops follow from size, offset and scale: Box is 3 × 2 / 2 = 3; BoxOffset has its centre at 1
// × 2 = 2 and half of a unit height doubled above it, 2 + 1 = 3; CylinderUp is 1 × 4 / 2 = 2; Mesh
// lies at 0.25 × 2 = 0.5. CapsuleUp reaches 3 / 2 = 1.5, so its height includes the round ends.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsShapeTest,
    ::testing::Values(
        ShapeCase{"Box", [](Object& o) { o.add<BoxCollider>().size = Vec3(1, 3, 1); }, Vec3(2),
                  3.0f},
        ShapeCase{"BoxOffset", [](Object& o) { o.add<BoxCollider>().center = Vec3(0, 1, 0); },
                  Vec3(1, 2, 1), 3.0f},
        ShapeCase{"Sphere", [](Object& o) { o.add<SphereCollider>().radius = 0.5f; }, Vec3(2),
                  1.0f},
        ShapeCase{"CapsuleUp", [](Object& o) { o.add<CapsuleCollider>().height = 3.0f; }, Vec3(1),
                  1.5f},
        ShapeCase{"CapsuleAlongX",
                  [](Object& o) {
                      auto& c = o.add<CapsuleCollider>();
                      c.height = 3.0f;
                      // Axis 0 is x. Lying down, the capsule's top is its radius, here the
                      // default, and no longer half its height.
                      c.direction = 0;
                  },
                  Vec3(1), 0.5f},
        ShapeCase{"CylinderUp", [](Object& o) { o.add<CylinderCollider>().height = 1.0f; },
                  Vec3(1, 4, 1), 2.0f},
        ShapeCase{"CylinderAlongZ",
                  [](Object& o) {
                      auto& c = o.add<CylinderCollider>();
                      c.radius = 0.25f;
                      c.direction = 2;
                  },
                  Vec3(1), 0.25f},
        ShapeCase{"Mesh",
                  [](Object& o) {
                      auto& m = o.add<MeshCollider>();
                      // Both triangles are wound so that their normals, by the right-hand rule,
                      // point up towards the ray.
                      m.vertices = {{-1, 0.25f, -1}, {-1, 0.25f, 1}, {1, 0.25f, 1}, {1, 0.25f, -1}};
                      m.triangles = {0, 1, 2, 0, 2, 3};
                  },
                  Vec3(2), 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, FrozenRotationKeepsABodyUprightWhereAnotherTips) {
    Object& g = ground();
    g.localRotation = eulerDegrees(Vec3(0, 0, 25));
    for (bool frozen : {false, true}) {
        // Ten metres apart along the slope, so that the two boxes do not disturb each other.
        Object& b = make(frozen ? "Frozen" : "Free", Vec3(frozen ? 5.0f : -5.0f, 5, 0));
        b.add<RigidBody>().freezeRotation = frozen;
        b.add<BoxCollider>().size = Vec3(0.5f, 2, 0.5f);
    }
    load();
    steps(150);
    // Compared exactly, since a frozen body must not pick up even a small rotation from its
    // contacts. The free one must lean by more than about 18 degrees, the angle whose cosine is
    // 0.95.
    EXPECT_EQ(find("Frozen").rotation(), identityRotation());
    EXPECT_LT(find("Free").up().y, 0.95f) << "a tall box on a slope tips over";
}

TEST_F(PhysicsTest, AFrozenBodyStillFeelsTheTriggerItStandsIn) {
    trigger("Field", Vec3(0, 0, 0), Vec3(4.0f));
    ball("Tractor", Vec3(0, 0, 0));
    load();
    steps(2);
    // Changing the kind of body while it stands in a trigger must keep the pair alive: 2 steps
    // before, 5 frozen and 3 after make 10 stays, with a single enter.
    find("Tractor").get<RigidBody>()->isKinematic = true;
    steps(5);
    find("Tractor").get<RigidBody>()->isKinematic = false;
    steps(3);
    EXPECT_EQ(log("Field").tally(), (Tally{{"enter Tractor", 1}, {"stay Tractor", 10}}))
        << "freezing and releasing is not leaving";
}

TEST_F(PhysicsTest, ABodySwitchedOffTakesItsCollidersOutUntilItComesBack) {
    Object& cart = make("Cart", Vec3(0, 0, 0));
    cart.add<RigidBody>().isKinematic = true;
    make("Bed", Vec3(0, 1, 0), &cart).add<BoxCollider>();
    load();
    steps(1);
    const Vec3 top(0, 5, 0), bottom(0, -5, 0);
    EXPECT_TRUE(physics.raycast(top, bottom));
    // The bed's object and collider stay active; the body above them is what goes off. Without a
    // body a collider would count as static, so it has to leave the world instead.
    find("Cart").get<RigidBody>()->setEnabled(false);
    steps(1);
    EXPECT_FALSE(physics.raycast(top, bottom)) << "its collider does not stay behind as scenery";
    find("Cart").get<RigidBody>()->setEnabled(true);
    steps(1);
    auto hit = physics.raycast(top, bottom);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->attachedBody(), find("Cart").get<RigidBody>());
}

TEST_F(PhysicsTest, AColliderGivenANewParentMovesWithItsNewOwner) {
    Object& cart = make("Cart", Vec3(0, 0, 0));
    cart.add<RigidBody>().useGravity = false;
    make("Loose", Vec3(0, 3, 0)).add<BoxCollider>();
    load();
    find("Cart").get<RigidBody>()->setVelocity(Vec3(2, 0, 0));
    steps(2);
    Object& loose = find("Loose");
    loose.setParent(&find("Cart"));
    steps(50); // 1 s at 2 m/s
    // The cart is now about 2 m along, well past the half metre that the box reaches from where it
    // stood at first, so a hit at this x proves that the box travelled with the cart.
    const float x = find("Cart").position().x;
    auto hit = physics.raycast(Vec3(x, 10, 0), Vec3(x, -10, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &loose);
    EXPECT_EQ(hit->collider->attachedBody(), find("Cart").get<RigidBody>());

    loose.setParent(nullptr); // left behind as scenery
    steps(50);
    hit = physics.raycast(Vec3(x, 10, 0), Vec3(x, -10, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &loose);
    EXPECT_EQ(hit->collider->attachedBody(), nullptr);
    // The cart has gone on by about 2 m more but has no collider of its own, so nothing is met
    // there unless the box was wrongly carried along.
    EXPECT_FALSE(physics.raycast(Vec3(x + 2, 10, 0), Vec3(x + 2, -10, 0)));
}

TEST_F(PhysicsTest, LayersDecideWhatMeets) {
    Object& g = ground();
    g.get<BoxCollider>()->layer = 3;
    Object& meets = make("Meets", Vec3(0, 2, 0));
    meets.add<RigidBody>();
    meets.add<BoxCollider>();
    Object& ghost = make("Ghost", Vec3(3, 2, 0));
    ghost.add<RigidBody>();
    // Layers are bit numbers, so this clears bit 3, the ground's layer, and leaves the rest set.
    // The ground's own mask is unchanged: it is enough that one of the two leaves the other out.
    ghost.add<BoxCollider>().collisionMask = ~(1 << 3);
    load();
    steps(100);
    EXPECT_NEAR(find("Meets").position().y, 0.5f, 0.02f);
    EXPECT_LT(find("Ghost").position().y, -5.0f) << "it falls through what its mask leaves out";
    EXPECT_TRUE(physics.raycast(Vec3(10, 5, 0), Vec3(10, -5, 0)));
    // A ray has no collider to carry a mask, so the filter brings one; without the ground's bit
    // the same ray meets nothing.
    EXPECT_FALSE(physics.raycast(Vec3(10, 5, 0), Vec3(10, -5, 0), RayFilter{~(1u << 3)}));
}

TEST_F(PhysicsTest, StaticCollidersAndKinematicBodiesFollowTheirObjects) {
    trigger("Zone", Vec3(0, 10, 0), Vec3(2.0f));
    Object& lift = make("Lift", Vec3(5, 0, 0));
    lift.add<RigidBody>().isKinematic = true;
    lift.add<BoxCollider>().size = Vec3(2, 0.2f, 2);
    // Resting height is half the lift plus half the crate, 0.1 + 0.5 = 0.6; the extra 0.01 lets
    // them start without overlapping.
    Object& crate = make("Crate", Vec3(5, 0.61f, 0));
    crate.add<RigidBody>();
    crate.add<BoxCollider>();
    ball("Ball", Vec3(0, 0, 0));
    load();
    steps(10);
    EXPECT_EQ(log("Zone").count("enter Ball"), 0);
    // The zone has no body, so the world must notice by itself that a static collider's object has
    // moved.
    find("Zone").localPosition = Vec3(0, 0, 0); // game code moves the volume onto the ball
    steps(1);
    EXPECT_EQ(log("Zone").count("enter Ball"), 1);

    // A lift raised by game code carries the crate on it.
    for (int i = 0; i < 100; ++i) {
        // One small move before each step makes a climb of 1 m/s, 2 m in all, that pushes the
        // crate along; a single jump of 2 m would not carry it.
        find("Lift").localPosition.y += 0.02f;
        steps(1);
    }
    EXPECT_NEAR(find("Crate").position().y, 2.0f + 0.6f, 0.05f);

    // Released while rising, the lift starts from rest and falls.
    find("Lift").get<RigidBody>()->isKinematic = false;
    steps(1);
    // One step of gravity takes off only about 0.2 m/s, so had the lift kept its climbing speed of
    // 1 m/s, this would still be positive.
    EXPECT_LT(find("Lift").get<RigidBody>()->velocity().y, 0.0f);
}

TEST_F(PhysicsTest, RaycastsReportTheNearestSolidShapeAndHonourTheFilter) {
    ground();
    trigger("Zone", Vec3(0, 2, 0), Vec3(2.0f));
    Object& box = make("Box", Vec3(0, 5, 0));
    box.add<RigidBody>().isKinematic = true;
    box.add<BoxCollider>();
    load();
    steps(1);
    auto hit = physics.raycast(Vec3(0, 10, 0), Vec3(0, -10, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &find("Box"));
    EXPECT_NEAR(hit->point.y, 5.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

    RayFilter past;
    // Names a body, not a collider, so the box is passed over through the body it belongs to. Next
    // below it are the zone, with its top at 3, and then the ground at 0.
    past.ignore = find("Box").get<RigidBody>();
    hit = physics.raycast(Vec3(0, 10, 0), Vec3(0, -10, 0), past);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name, "Ground") << "triggers are skipped unless asked for";
    past.triggers = true;
    EXPECT_EQ(physics.raycast(Vec3(0, 10, 0), Vec3(0, -10, 0), past)->collider->object().name,
              "Zone");

    // The swept ball spans heights 0.1 to 1.1 and so cuts into the zone, whose bottom is at 1.
    // Meeting nothing shows that sweeps skip triggers by default as rays do.
    auto sweep = physics.sphereCast(Vec3(-5, 0.6f, 0), Vec3(5, 0.6f, 0), 0.5f);
    EXPECT_FALSE(sweep) << "a ball rolling 0.1 above the ground touches nothing";
    sweep = physics.sphereCast(Vec3(-5, 5, 0), Vec3(5, 5, 0), 0.5f);
    ASSERT_TRUE(sweep);
    // The distance is how far the centre travels: from -5 to -1, where the ball's edge meets the
    // box's face at -0.5.
    EXPECT_NEAR(sweep->distance, 4.0f, 0.01f);
}

// Static boxes are met exactly: a wide ground is hit to the millimetre far
// from its centre, and a ray that starts inside a box passes out through it.
TEST_F(PhysicsTest, RaysMeetStaticBoxesExactlyOnEveryFace) {
    ground(Vec3(2000.0f, 1.0f, 2000.0f));
    Object& crate = make("Crate", Vec3(0, 5, 0));
    crate.localRotation = eulerDegrees(Vec3(0, 90, 0)); // its long side now runs along x
    crate.add<BoxCollider>().size = Vec3(2, 2, 4);
    load();
    steps(1);
    struct Case {
        const char* what;
        Vec3 from, to;
        const char* hit;
        // In world space, so the end of the turned crate has a normal along x although it is a z
        // face in the crate's own frame.
        Vec3 point, normal;
    };
    // Turned, the crate reaches 2 along x and 1 along y and z about its centre at height 5, which
    // puts its top at 6, its end at x = -2 and its side at z = -1. The slanting ray falls 20 over
    // a run of 100, so it meets height 0 halfway, at x = 950.
    const Case cases[] = {
        {"crate top", {0, 10, 0}, {0, 1, 0}, "Crate", {0, 6, 0}, {0, 1, 0}},
        {"crate end, turned", {-10, 5, 0}, {10, 5, 0}, "Crate", {-2, 5, 0}, {-1, 0, 0}},
        {"crate side from below",
         {0.5f, 5, -10},
         {0.5f, 5, 10},
         "Crate",
         {0.5f, 5, -1},
         {0, 0, -1}},
        {"from inside the crate", {0, 5, 0}, {0, -5, 0}, "Ground", {0, 0, 0}, {0, 1, 0}},
        {"far corner of the ground",
         {990, 5, 990},
         {990, -5, 990},
         "Ground",
         {990, 0, 990},
         {0, 1, 0}},
        {"slanting onto the ground",
         {900, 10, -700},
         {1000, -10, -700},
         "Ground",
         {950, 0, -700},
         {0, 1, 0}},
        {"ground side", {1010, -0.5f, 3}, {990, -0.5f, 3}, "Ground", {1000, -0.5f, 3}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        auto hit = physics.raycast(c.from, c.to);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider->object().name, c.hit) << c.what;
        EXPECT_NEAR(glm::length(hit->point - c.point), 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(hit->distance, glm::length(c.point - c.from), 1e-3f) << c.what;
    }
    EXPECT_FALSE(physics.raycast(Vec3(-10, 6.5f, 0), Vec3(10, 6.5f, 0)))
        << "a ray running along a face, just outside it, misses";
    EXPECT_FALSE(physics.raycast(Vec3(0, 5, 0), Vec3(0, 5.5f, 0)))
        << "a ray that never leaves the crate meets nothing";
}

TEST_F(PhysicsTest, TeleportMovesTheBodyAndStopsIt) {
    ball("Ball", Vec3(0, 0, 0)).get<RigidBody>()->setVelocity(Vec3(3, 0, 0));
    load();
    steps(10);
    teleport(find("Ball"), Vec3(20, 1, 0), identityRotation());
    // Checked before any step is played, so the stop must take effect within the call itself.
    EXPECT_EQ(find("Ball").get<RigidBody>()->velocity(), Vec3(0.0f));
    steps(10);
    EXPECT_EQ(find("Ball").position(), Vec3(20, 1, 0));
}

TEST_F(PhysicsTest, MovingAnObjectByHandMovesItsBodyAndKeepsItsVelocity) {
    ball("Ball", Vec3(0, 0, 0)).get<RigidBody>()->setVelocity(Vec3(1, 0, 0));
    load();
    steps(1);
    // Unlike teleport(), a plain write leaves the velocity alone, so the ball goes on from the new
    // place: 10 + 50 × 0.02 = 11 m in the simulation.
    find("Ball").localPosition = Vec3(10, 0, 0);
    steps(50);
    // Shown a step behind the simulation, as every body between frames.
    EXPECT_NEAR(find("Ball").position().x, 11.0f - 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, FramesBetweenStepsShowEvenMotionAndNoBlendAcrossAJump) {
    ball("Ball", Vec3(0, 5, 0)).get<RigidBody>()->setVelocity(Vec3(3, 0, 0));
    load();
    // 60 frames a second over 50 steps a second: each frame moves the ball
    // the same distance, although some frames hold no step and some two.
    frames(10, 1.0 / 60.0);
    float last = find("Ball").position().x;
    for (int i = 0; i < 30; ++i) {
        frames(1, 1.0 / 60.0);
        const float x = find("Ball").position().x;
        // The ball moves 0.06 m a step but must show 0.05 m a frame. Without blending between
        // steps, a frame with no step would show no movement at all.
        EXPECT_NEAR(x - last, 3.0f / 60.0f, 1e-4f) << "frame " << i;
        last = x;
    }
    // A teleport shows where it went at once, even with no step to follow.
    teleport(find("Ball"), Vec3(40, 5, 0), identityRotation());
    // With game time standing still no step can come to settle the pose, so a leftover blend with
    // the old position would stay visible.
    engine.setTimeScale(0.0);
    frames(2, 1.0 / 60.0);
    EXPECT_EQ(find("Ball").position(), Vec3(40, 5, 0));
}

// Drops and throws a few bodies among triggers and returns every pose and
// event, for comparisons bit for bit.
std::string runScenario(Engine& engine, int steps) {
    std::string out;
    for (int i = 0; i < steps; ++i)
        engine.frame(Time::fixedStep);
    // Root objects alone are listed, which covers the scenario because it gives none of them
    // children. They come in the scene's own order, so a change of order would also show as a
    // difference.
    for (Object* r : engine.scene().roots()) {
        const Vec3 p = r->position();
        const Quat q = r->rotation();
        char line[256];
        std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a\n", r->name.c_str(), p.x, p.y,
                      p.z, q.w, q.x, q.y, q.z);
        out += line;
        if (auto* log = r->get<EventLog>())
            for (const auto& e : log->events)
                out += "  " + e + "\n";
    }
    return out;
}

TEST_F(PhysicsTest, ASceneLoadedAgainPlaysOutTheSameBitForBit) {
    auto build = [&] {
        // load() moved the previous scene into the engine, so a second build needs a new one to
        // fill.
        building = std::make_unique<Scene>("Physics");
        ground().add<EventLog>();
        trigger("Zone", Vec3(0, 1, 0), Vec3(3.0f));
        for (int i = 0; i < 6; ++i) {
            // The columns are 0.7 m apart but the boxes 0.8 m wide, and heights run from 2 to 7 m,
            // so the boxes can strike one another as they fall. Such pile-ups make a difference in
            // solving order visible.
            Object& b = make("Box" + std::to_string(i),
                             Vec3(float(i % 3) * 0.7f, 2.0f + float(i), 0.3f * float(i)));
            b.localRotation = eulerDegrees(Vec3(10.0f * float(i), 20.0f, 5.0f));
            b.add<RigidBody>().setVelocity(Vec3(0.5f, 0, -0.3f * float(i)));
            b.add<BoxCollider>().size = Vec3(0.8f, 0.5f, 1.2f);
            b.add<EventLog>();
        }
        load();
    };
    build();
    const std::string first = runScenario(engine, 240);
    // The same engine and physics world play the scene again, so anything left over from the first
    // run that affects the result would show here.
    build();
    const std::string second = runScenario(engine, 240);
    EXPECT_EQ(first, second);
    // Guards against an empty success: two runs in which nothing landed or crossed the zone would
    // also be equal.
    EXPECT_NE(first.find("contact Ground"), std::string::npos);
    EXPECT_NE(first.find("exit Zone"), std::string::npos);
}

} // namespace
