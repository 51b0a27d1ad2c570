/*
 * Turns farming patches that are touched into steps on Perform_Slider and ends the level once the
 * slider reaches a threshold. onTriggerEnter picks the rule by tag, takes the patch out of play
 * and compares the value that advance returns. Collect work finishes through Win_Processing, the
 * other kinds through closeField and Win_Process; both ways must first pass beginWin and both end
 * in payAndWin. Water and seed patches count only while Water_Field and Seed_Field are on, which
 * Tractor_control switches as the vehicle enters and leaves the farming area.
 */
#include "missions/FarmingScript.h"

#include "level/GameManager.h"
#include "missions/Tractor_control.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"
#include "props/UpDownHand.h"
#include "props/UpDownTrollyHand.h"
#include "state/StoreKeys.h"

namespace furrow {

Handle<FarmingScript> FarmingScript::_ins;

namespace {

void setFirstChildActive(const Handle<Object>& o, bool active) {
    if (Object* p = o.get())
        if (Object* c = p->child(0)) c->setActive(active);
}

void holdVehicle(const Handle<Object>& player) {
    if (Object* p = player.get())
        if (RigidBody* body = p->get<RigidBody>()) body->isKinematic = true;
}

void copyAt(const Handle<Object>& original, Vec3 position) {
    if (Object* o = original.get()) Engine::current().instantiate(*o, position);
}

} // namespace

void FarmingScript::start() {
    // The first instance to start keeps _ins, through which Tractor_control and the watering hook
    // reach the field.
    if (!_ins) _ins = this;
    Field_Cam = Engine::current().findWithTag("Map_Camera");
}

// Without a slider the result is 0, below every threshold in onTriggerEnter, so the field cannot
// finish. The value is read back from the slider, so a limit the slider applies would count too.
float FarmingScript::advance(float step) {
    setActive(Slider_Checker, true);
    if (!Perform_Slider) return 0.0f;
    Perform_Slider->setValue(Perform_Slider->value() + step);
    return Perform_Slider->value();
}

void FarmingScript::showFieldCamChild(bool shown) {
    setFirstChildActive(Field_Cam, shown);
}

bool FarmingScript::beginWin() {
    // Patches worked after the field is done start no second win sequence,
    // which would pay the level again.
    return GameManager::instance && GameManager::instance->beginWin();
}

// Asking beginWin first means that a refused win leaves the cameras, the work flags and the
// vehicle as they were.
void FarmingScript::closeField(Closing how) {
    if (!beginWin()) return;
    startCoroutine(Win_Process());
    setActive(FinishCam, true);
    if (GameManager::instance) setActive(GameManager::instance->RC_Cam, false);
    holdVehicle(Player);
    if (how == Closing::Water) {
        Water_Field = false;
        if (Tractor_control::_ins) setActive(Tractor_control::_ins->WaterParticle_Field, false);
    }
    if (how == Closing::Seed) Seed_Field = false;
    setFirstChildActive(FinishCam, true);
}

// A patch without a Model still counts. Only a BoxCollider is switched off here, so patches need
// that shape to count just once.
void FarmingScript::workPatch(Object& patch, const Material& worked) {
    if (Model* look = patch.get<Model>()) {
        collisionMetrialold = look->material();
        look->setMaterial(worked);
    }
    // The patch stays in view but never counts again.
    if (BoxCollider* volume = patch.get<BoxCollider>()) volume->setEnabled(false);
}

// Both switches are written on each call so that they stay opposite.
void FarmingScript::setPulley(bool up) {
    if (Object* pulley = Trolly_Pully_Obj.get())
        if (Animator* a = pulley->get<Animator>()) {
            a->setBool("Up", up);
            a->setBool("Down", !up);
        }
}

void FarmingScript::onTriggerEnter(Object& other) {
    // Every rule tests on its own, in this order.
    const std::string& tag = other.tag;
    if (tag == farmWork::Hall) {
        workPatch(other, collisionMetrialnew);
        // Starting from 0, 70 patches give 98 and the 71st gives 99.4, which closes the field.
        float v = advance(1.4f);
        showFieldCamChild(true);
        if (v >= 99.0f) closeField(Closing::Plain);
    }
    // With the flag off the patch keeps its look and its collider, so it can still be worked on a
    // later entry.
    if (tag == farmWork::Water && Water_Field) {
        workPatch(other, collisionMetrialWater);
        float v = advance(1.4f);
        showFieldCamChild(true);
        if (v >= 99.0f) closeField(Closing::Water);
    }
    if (tag == farmWork::Seed && Seed_Field) {
        workPatch(other, collisionMetrialSeed);
        float v = advance(1.4f);
        showFieldCamChild(true);
        if (v >= 99.0f) closeField(Closing::Seed);
    }
    if (tag == farmWork::Cutting) {
        other.setActive(false);
        float v = advance(1.4f);
        // The patch is hidden, not destroyed, so its position can still be read to place the
        // flower half a unit above it.
        copyAt(Flower_Obj, other.position() + Vec3(0, 0.5f, 0));
        if (v >= 99.0f) closeField(Closing::Plain);
    }
    if (tag == farmWork::Collect_Bundle) {
        other.setActive(false);
        // The smaller step needs more patches: from 0, 86 give 98.9 and the 87th passes 99.
        float v = advance(1.15f);
        ++count_collect;
        showFieldCamChild(true);
        if (v >= 99.0f) closeField(Closing::Plain);
        // Five patches only count; the sixth leaves a Bundle copy above itself and the count
        // starts again. The bundle and Collect rules below use the same counter, so these group
        // sizes hold when one kind of patch is gathered at a time.
        if (count_collect == 6) {
            copyAt(Bundle, other.position() + Vec3(0, 1.5f, 0));
            count_collect = 0;
        }
    }
    if (tag == farmWork::Bundle) {
        other.setActive(false);
        // From 0, 17 bundles give 93.5 and the 18th gives 99, past the 98.5 tested below.
        float v = advance(5.5f);
        ++count_collect;
        showFieldCamChild(true);
        if (UpDownHand::_ins) UpDownHand::_ins->HandUp = true;
        if (count_collect == 3) {
            if (Piv) copyAt(Cube_Grass, Piv->position());
            count_collect = 0;
        }
        if (v >= 98.5f) closeField(Closing::Plain);
    }
    if (tag == farmWork::Collect) {
        other.setActive(false);
        // Three steps from 0 give 75 and the fourth gives 100, so four patches finish this work.
        float v = advance(25.0f);
        ++count_collect;
        showFieldCamChild(true);
        setPulley(true);
        setActive(Grass_Trolly_roll, true);
        setActive(Trolly_Grass, true);
        startCoroutine(Anim_Act1());
        // The threshold must be tested before beginWin: asking on an earlier patch could use up
        // the level's one win too soon.
        if (v >= 98.5f && beginWin()) startCoroutine(Win_Processing());
    }
}

// Called only from the two win sequences, which start after beginWin has agreed; that keeps the
// payment to one per level.
void FarmingScript::payAndWin() {
    if (GameManager::instance) GameManager::instance->Win();
    payCoins(Engine::current().store(), LevelScore);
    if (AudioSource* source = object().get<AudioSource>(); source && !Collect.empty())
        source->playOneShot(Collect);
}

// Counted from the start, the field camera's child goes off at 2 seconds, the level is won and
// paid at 3, and FinishCam goes off at 3.5.
Task FarmingScript::Win_Process() {
    co_await wait(2.0f);
    showFieldCamChild(false);
    co_await wait(1.0f);
    payAndWin();
    co_await wait(0.5f);
    setActive(FinishCam, false);
}

// The finishing camera and the hold on the vehicle wait 3 seconds here, so the grass roll of
// Anim_Act1, which ends at 2, is over before the view changes. Win and payment follow at 7
// seconds.
Task FarmingScript::Win_Processing() {
    co_await wait(3.0f);
    setActive(FinishCam, true);
    setFirstChildActive(FinishCam, true);
    if (GameManager::instance) setActive(GameManager::instance->RC_Cam, false);
    holdVehicle(Player);
    co_await wait(3.0f);
    showFieldCamChild(false);
    co_await wait(1.0f);
    payAndWin();
    co_await wait(0.5f);
    setActive(FinishCam, false);
}

// Ends what the Collect rule switched on: after 2 seconds the roll is hidden, the pulley goes down
// and the trolley hand goes up; 2 seconds later HandUp is cleared.
Task FarmingScript::Anim_Act1() {
    co_await wait(2.0f);
    setActive(Grass_Trolly_roll, false);
    if (UpDownTrollyHand::_ins) UpDownTrollyHand::_ins->HandUp = true;
    setPulley(false);
    co_await wait(2.0f);
    if (UpDownTrollyHand::_ins) UpDownTrollyHand::_ins->HandUp = false;
}

void FarmingScript::describe(ClassBuilder<FarmingScript>& c) {
    c.field("collisionMetrialnew", &FarmingScript::collisionMetrialnew)
        .field("collisionMetrialold", &FarmingScript::collisionMetrialold)
        .field("collisionMetrialWater", &FarmingScript::collisionMetrialWater)
        .field("collisionMetrialSeed", &FarmingScript::collisionMetrialSeed)
        .field("Perform_Slider", &FarmingScript::Perform_Slider)
        .field("Slider_Checker", &FarmingScript::Slider_Checker)
        .field("FinishCam", &FarmingScript::FinishCam)
        .field("Player", &FarmingScript::Player)
        .field("Bundle", &FarmingScript::Bundle)
        .field("Flower_Obj", &FarmingScript::Flower_Obj)
        .field("Field_Cam", &FarmingScript::Field_Cam)
        .field("Cube_Grass", &FarmingScript::Cube_Grass)
        .field("Piv", &FarmingScript::Piv)
        .field("Trolly_Pully_Obj", &FarmingScript::Trolly_Pully_Obj)
        .field("Grass_Trolly_roll", &FarmingScript::Grass_Trolly_roll)
        .field("Trolly_Grass", &FarmingScript::Trolly_Grass)
        .staticField("_ins", &FarmingScript::_ins)
        .field("Water_Field", &FarmingScript::Water_Field)
        .field("Seed_Field", &FarmingScript::Seed_Field)
        .field("count_collect", &FarmingScript::count_collect)
        .field("LevelScore", &FarmingScript::LevelScore)
        .field("Collect", &FarmingScript::Collect);
}

} // namespace furrow
