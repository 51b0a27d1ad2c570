/*
 * Turns what the vehicle touches into mission progress: path steps, equipment, field work, cone
 * hits and the finish. The callbacks choose by tag, change the scene at once and leave the timed
 * rest to the coroutines Finishing, KinPro and Filling, which undo the holds, cameras and black
 * screen set before them. The farming row of the current level selects both the equipment in
 * attach and the work in workField. workField in turn sets the flags that FarmingScript checks
 * before it counts water and seed patches.
 */
#include "missions/Tractor_control.h"

#include "level/GameManager.h"
#include "missions/FarmingScript.h"
#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdl/Haptics.h"
#include "platform/ui/Ui.h"
#include "props/Rotate.h"
#include "state/LevelCatalogue.h"
#include "state/MyPathManager.h"
#include "state/StoreKeys.h"

namespace furrow {

Handle<Tractor_control> Tractor_control::_ins;

namespace {

void advancePath() {
    if (MyPathManager::_instance) MyPathManager::_instance->GoToNextCheckPoint();
}

void enableAnimator(Object* o) {
    if (!o) return;
    if (Animator* a = o->get<Animator>()) a->setEnabled(true);
}

// Sets two of an animator's switches in order ("Open" then "Close", ...).
void setBools(const Handle<Object>& o, const char* first, bool a, const char* second, bool b) {
    if (Object* p = o.get())
        if (Animator* anim = p->get<Animator>()) {
            anim->setBool(first, a);
            anim->setBool(second, b);
        }
}

void enableSpinner(const Handle<Object>& o, bool on) {
    if (Object* p = o.get())
        if (Rotate* r = p->get<Rotate>()) r->setEnabled(on);
}

void setBlackScene(bool shown) {
    if (GameManager::instance) setActive(GameManager::instance->BlackScene, shown);
}

} // namespace

void Tractor_control::start() {
    // Only the first instance to start is published; a later one leaves _ins alone.
    if (!_ins) _ins = this;
    Gate_Obj = Engine::current().findWithTag("Gate");
    // Fills the counter before any hit; with count at 0 it reads "0 of 4".
    SetCountText();
}

// A missing audio source or an unset clip means silence, so callers need not check either.
void Tractor_control::playOnce(const std::string& clip) {
    if (AudioSource* source = object().get<AudioSource>(); source && !clip.empty())
        source->playOneShot(clip);
}

void Tractor_control::setKinematic(bool kinematic) {
    if (RigidBody* body = object().get<RigidBody>()) body->isKinematic = kinematic;
}

void Tractor_control::setPlayerKinematic(bool kinematic) {
    if (Object* p = Player.get())
        if (RigidBody* body = p->get<RigidBody>()) body->isKinematic = kinematic;
}

// Without a game manager the result is -1, so callers must allow for an index that names no level.
int Tractor_control::levelIndex() const {
    return GameManager::instance ? GameManager::instance->levelno : -1;
}

void Tractor_control::snapTo(const Object& target) {
    object().setPosition(target.position());
    object().setRotation(target.rotation());
}

void Tractor_control::finish(Object& volume, bool showEffect) {
    // The volume goes before the win is asked for, so it disappears even when beginWin refuses.
    volume.setActive(false);
    // A level finishes and pays once: not again at a second finish volume,
    // nor after it has failed.
    if (!GameManager::instance || !GameManager::instance->beginWin()) return;
    // Holds the vehicle where it finished; Finishing lets it go a second later.
    setKinematic(true);
    startCoroutine(Finishing());
    Store& store = Engine::current().store();
    // The coins are paid at once, while Win follows about 3 seconds later in Finishing.
    payCoins(store, LevelScore);
    if (showEffect) {
        // The stored level number counts from 1 and the effects from 0: a stored 3 shows
        // effects[2], and a stored 0 gives -1 and shows nothing. The test for a negative index
        // must come before the cast, which would turn -1 into a huge unsigned number.
        const int index = store.getInt(keys::Levelno) - 1;
        const auto& effects = GameManager::instance->Particle_obj;
        if (index >= 0 && std::size_t(index) < effects.size())
            setActive(effects[std::size_t(index)], true);
    }
}

void Tractor_control::onTriggerEnter(Object& other) {
    // Every rule tests on its own: a match does not stop the later ones.
    if (other.tag == "Finish") finish(other, true);
    if (other.tag == "End") finish(other, false);
    // Entering a checkpoint's volume only starts its animation; the path moves on when its solid
    // part is hit, in onCollisionEnter.
    if (other.tag == "CheckPoint") enableAnimator(&other);
    if (other.tag == "Way") {
        // Hiding the waypoint keeps it from moving the path on twice. Its position is still
        // readable for the coin effect 3 units above.
        other.setActive(false);
        advancePath();
        if (Object* coin = Coin_Particle.get())
            Engine::current().instantiate(*coin, other.position() + Vec3(0, 3, 0));
        playOnce(Collect_Checkpoint);
    }
    if (other.tag == "Water_Fill") fillWater(other);
    if (other.tag == "Attach") attach(other);
}

// Brings up the black screen, puts this object at the station's position and rotation, holds
// Player and changes to the fixed camera. Filling must run afterwards, since it releases the
// vehicle and restores the follow camera.
void Tractor_control::fillWater(Object& station) {
    setBlackScene(true);
    station.setActive(false);
    snapTo(station);
    setPlayerKinematic(true);
    setActive(Rc_Cam, false);
    setActive(Cam, true);
    advancePath();
    startCoroutine(Filling());
}

// The path step, the short hold and the black screen happen on every level; only the equipment
// depends on the table. KinPro ends the hold and the black screen.
void Tractor_control::attach(Object& point) {
    advancePath();
    setPlayerKinematic(true);
    setBlackScene(true);
    startCoroutine(KinPro());
    struct Equipment {
        // Pointers to members let one static table serve whichever instance runs attach;
        // this->*e.first finds the handle in that instance.
        Handle<Object> Tractor_control::*first;
        Handle<Object> Tractor_control::*second; // or null
        bool snap;
        bool hidePoint;
        bool log;
    };
    // By level index, from the first farming level on.
    static const Equipment table[] = {
        {&Tractor_control::Hall_Obj, nullptr, false, false, true},
        {&Tractor_control::Water_Tank, nullptr, true, true, true},
        {&Tractor_control::Seed_Machine, nullptr, true, true, true},
        {&Tractor_control::Cutting_Machine, nullptr, true, true, true},
        {&Tractor_control::Collect_Object, nullptr, true, true, false},
        {&Tractor_control::Trailer, nullptr, false, true, false},
        {&Tractor_control::Trolly, nullptr, false, true, false},
        {&Tractor_control::Trolly, &Tractor_control::Trolly_grass, false, true, false},
    };
    // Rows outside the table, negative ones included, attach nothing. Row 1 shows Water_Tank,
    // moves this object to the point and hides the point; row 7 shows Trolly and Trolly_grass and
    // hides the point without moving anything.
    const int row = levels::farmingRow(levelIndex());
    if (row < 0 || row >= int(std::size(table))) return;
    const Equipment& e = table[row];
    setActive(this->*e.first, true);
    if (e.second) setActive(this->*e.second, true);
    if (e.snap) snapTo(point);
    if (e.hidePoint) point.setActive(false);
    if (e.log) logLine(LogLevel::debug, "Attach");
}

// Runs with true for as long as the vehicle stays in the area and with false when it leaves, so
// each step here must bear being repeated. Row numbers match the table in attach; rows 5 to 7 have
// no work to switch.
void Tractor_control::workField(bool inside) {
    FarmingScript* field = FarmingScript::_ins.get();
    switch (levels::farmingRow(levelIndex())) {
    case 0:
        if (inside) {
            setBools(Hall_Obj, "Up", true, "Down", false);
        } else {
            setBools(Hall_Obj, "Down", true, "Up", false);
            logLine(LogLevel::debug, "farming.Exit");
        }
        enableSpinner(Collect_Rotate, inside);
        break;
    case 1:
        // FarmingScript ignores water patches while this is false, so watering counts only inside
        // the area.
        if (field) field->Water_Field = inside;
        setActive(WaterParticle_Field, inside);
        break;
    case 2:
        if (_ins) setActive(_ins->Seed_Particle, inside);
        // The same gate for seed patches.
        if (field) field->Seed_Field = inside;
        break;
    case 3:
        if (inside) {
            setBools(Cutting_Machine, "Open", false, "Close", true);
        } else {
            if (field) field->Seed_Field = false;
            setBools(Cutting_Machine, "Open", true, "Close", false);
        }
        break;
    case 4:
        if (inside)
            setBools(Collect_Object, "Close", false, "Open", true);
        else
            setBools(Collect_Object, "Close", true, "Open", false);
        enableSpinner(Collect_Rotate, inside);
        break;
    default:
        break;
    }
}

void Tractor_control::onTriggerExit(Object& other) {
    if (other.tag == "FramingArea") workField(false);
}

void Tractor_control::onTriggerStay(Object& other) {
    if (other.tag == "Trigger") enableAnimator(Gate_Obj.get());
    if (other.tag == "FramingArea") workField(true);
}

void Tractor_control::onCollisionEnter(Object& other) {
    if (other.tag == "Cone") {
        // The hit is counted before the test: hits 1 to 4 play the clip and vibrate, and the
        // fifth, 5 > 4, fails the level. The counter and coneHit are told of the fifth as well.
        ++count;
        SetCountText();
        if (GameManager::instance) GameManager::instance->coneHit(count, coneLimit);
        if (count > coneLimit) {
            if (GameManager::instance) GameManager::instance->failBecause(FailReason::Cones);
        } else {
            logLine(LogLevel::debug, std::to_string(count));
            // Damage here is this class's clip name, not the Damage component.
            playOnce(Damage);
            vibrate(0.3f);
        }
    }
    if (other.tag == "CheckPoint") advancePath();
}

void Tractor_control::SetCountText() {
    // One form from the start to the end: hits so far of the hits allowed.
    if (Hits) Hits->show(phrase("{} of {}"), {std::to_string(count), std::to_string(coneLimit)});
}

// Counted from the finish, the vehicle is held for 1 second, then released as the fixed camera
// takes over; at 3 seconds the level is won and that camera goes off.
Task Tractor_control::Finishing() {
    co_await wait(1.0f);
    setActive(Cam, true);
    setActive(Rc_Cam, false);
    setKinematic(false);
    co_await wait(2.0f);
    if (GameManager::instance) GameManager::instance->Win();
    setActive(Cam, false);
    playOnce(Collect);
}

// The vehicle is free after 0.2 seconds but the screen stays black until 1 second, which covers
// its first movement with the new equipment.
Task Tractor_control::KinPro() {
    co_await wait(0.2f);
    setPlayerKinematic(false);
    co_await wait(0.8f);
    setBlackScene(false);
}

// The cap opens at 0.3 seconds, water runs from 0.5, and the black screen lifts at 1.5 to show the
// filling. At 5.5 seconds the vehicle is released, the water stops, the follow camera returns and
// the cap closes.
Task Tractor_control::Filling() {
    co_await wait(0.3f);
    setBools(Water_Tank_Cap, "Open", true, "Close", false);
    co_await wait(0.2f);
    setActive(WaterParticle_Fill, true);
    co_await wait(1.0f);
    setBlackScene(false);
    co_await wait(4.0f);
    setPlayerKinematic(false);
    setBlackScene(false);
    setActive(WaterParticle_Fill, false);
    setActive(Rc_Cam, true);
    setActive(Cam, false);
    setBools(Water_Tank_Cap, "Close", true, "Open", false);
}

void Tractor_control::describe(ClassBuilder<Tractor_control>& c) {
    // coneLimit is a compile-time constant and so is not among the described fields; count is, so
    // a described value can replace its 0.
    c.field("Collect", &Tractor_control::Collect)
        .field("Damage", &Tractor_control::Damage)
        .field("LevelScore", &Tractor_control::LevelScore)
        .field("Hits", &Tractor_control::Hits)
        .field("count", &Tractor_control::count)
        .field("Cam", &Tractor_control::Cam)
        .field("Rc_Cam", &Tractor_control::Rc_Cam)
        .field("Alert_sign", &Tractor_control::Alert_sign)
        .field("Player", &Tractor_control::Player)
        .field("Gate_Obj", &Tractor_control::Gate_Obj)
        .field("Hall_Obj", &Tractor_control::Hall_Obj)
        .field("Water_Tank", &Tractor_control::Water_Tank)
        .field("WaterParticle_Fill", &Tractor_control::WaterParticle_Fill)
        .field("WaterParticle_Field", &Tractor_control::WaterParticle_Field)
        .field("Water_Tank_Cap", &Tractor_control::Water_Tank_Cap)
        .field("Seed_Particle", &Tractor_control::Seed_Particle)
        .field("Seed_Machine", &Tractor_control::Seed_Machine)
        .field("Cutting_Machine", &Tractor_control::Cutting_Machine)
        .field("Collect_Rotate", &Tractor_control::Collect_Rotate)
        .field("Collect_Object", &Tractor_control::Collect_Object)
        .field("Ins_Cam", &Tractor_control::Ins_Cam)
        .field("Coin_Particle", &Tractor_control::Coin_Particle)
        .field("Trailer", &Tractor_control::Trailer)
        .field("Trolly", &Tractor_control::Trolly)
        .field("Trolly_grass", &Tractor_control::Trolly_grass)
        .staticField("_ins", &Tractor_control::_ins)
        .field("Collect_Checkpoint", &Tractor_control::Collect_Checkpoint);
}

} // namespace furrow
