/*
 * Runs a level's script from the tags of the objects the vehicle touches. onTriggerEnter and
 * onCollisionEnter turn a tag into a vehicle switch, a direction point, damage, a fail or an
 * ending. Timed scenes are chains of invoke calls that name the next method, so those names must
 * match the ones registered in describe. Endings first tell the GameManager that the win has begun
 * and call Win after a delay. What is shown or hidden per level is picked by the stored level
 * number.
 */
#include "missions/Control.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"
#include "props/BusMoveForward.h"
#include "props/BusMoveForwardPlayer.h"
#include "state/MyPathManager.h"
#include "state/StoreKeys.h"

#include <algorithm>

namespace furrow {

namespace {

// Accepts perLevel's result directly, so a level without an entry is passed over.
void setActive(const Handle<Object>* o, bool active) {
    if (o) setActive(*o, active);
}

// A missing object or mover is skipped, which lets one call serve endings with or without the bus
// or the truck.
template <class Mover> void enableMover(const Handle<Object>& o, bool on) {
    if (Object* p = o.get())
        if (Mover* m = p->get<Mover>()) m->setEnabled(on);
}

int storedLevel() {
    return Engine::current().store().getInt(keys::Levelno);
}

} // namespace

// Levels count from 1, so level 3 reads entries[2]; level 0 or one past the list gives null. The
// result points into the vector and holds only until that is resized.
Handle<Object>* Control::perLevel(std::vector<Handle<Object>>& entries) {
    const int index = storedLevel() - 1;
    return index >= 0 && std::size_t(index) < entries.size() ? &entries[std::size_t(index)]
                                                             : nullptr;
}

void Control::start() {
    // The time scale belongs to the engine, not to this object, so one changed earlier could carry
    // over into this level.
    Engine::current().setTimeScale(1.0);
    const int level = storedLevel();
    if (level == 1) {
        setActive(Canvas, false);
        // Starts the opening's chain: ChangeCutScene at 3.5 seconds, then DrivoCam 2.5 seconds
        // later, so the interface hidden here returns after 6 seconds.
        invoke("ChangeCutScene", 3.5f);
    }
    if (level >= 15 && level <= 27) setActive(Cam, true);
}

void Control::update() {
    // Health can drop below zero on the last hit, hence the clamp; 65 fills the bar to 0.65.
    if (Image* bar = Health.get()) bar->setFillAmount(std::clamp(CarHealth / 100.0f, 0.0f, 1.0f));
}

void Control::fail(FailReason why) {
    if (gm) gm->failBecause(why);
}

// With the default 100 health and 35 per hit, the values run 65, 30, -5, so the third hit wrecks
// the vehicle.
void Control::damagingHit() {
    CarHealth -= Damag;
    if (CarHealth <= 0.0f) fail(FailReason::Wrecked);
}

void Control::setMovers(bool traffic, bool player) {
    enableMover<BusMoveForward>(Secondbus, traffic);
    enableMover<BusMoveForward>(SecondTruck, traffic);
    enableMover<BusMoveForwardPlayer>(Player, player);
}

void Control::scheduleWin(float delay) {
    // The scripted ending is the win: time running out or a hazard on the
    // way can no longer turn it into a fail.
    if (GameManager::instance) GameManager::instance->beginWin();
    invoke("WinPanel", delay);
}

void Control::onTriggerEnter(Object& other) {
    // Every rule tests on its own: a match does not stop the later ones.
    const std::string& tag = other.tag;
    if (tag == "TractorOn") {
        if (gm) gm->ImgSp();
        invoke("CutSceneLvL1", 0.7f);
        if (MyPathManager::_instance) MyPathManager::_instance->GoToNextCheckPoint();
    }
    if (tag == "FakeCheckPoint") other.setActive(false);
    if (tag == "Win" && gm) gm->Win();
    if (tag == "Finish") {
        if (gm) gm->beginWin();
        // A kinematic body ignores forces, so the held vehicle does not roll on during the wait in
        // Finishing.
        if (Object* held = T.get())
            if (RigidBody* body = held->get<RigidBody>()) body->isKinematic = true;
        startCoroutine(Finishing());
    }
    if (tag == "CheckPoint" && MyPathManager::_instance)
        MyPathManager::_instance->GoToNextCheckPoint();
    if (tag == "Token") {
        // The count rises before the lookup: starting from 0, the first token shows
        // Directionpoint[1], not entry 0.
        ++i;
        // Past the last direction point there is nothing more to show.
        if (i >= 0 && std::size_t(i) < Directionpoint.size())
            setActive(Directionpoint[std::size_t(i)], true);
        other.setActive(false);
    }
    if (tag == "Bus") {
        setActive(Indication, false);
        setActive(Canvas, false);
        setMovers(true, true);
        scheduleWin(20.0f);
        // The interface comes back 7.5 seconds before the win is shown at 20 seconds.
        invoke("CanvasOn", 12.5f);
    }
    if (tag == "BusTruck") {
        setMovers(true, true);
        scheduleWin(5.0f);
    }
    if (tag == "BusStop") {
        // Stops only the player's scripted drive; traffic already set moving keeps going.
        enableMover<BusMoveForwardPlayer>(Player, false);
        scheduleWin(7.0f);
    }
    if (tag == "BusStopTruck") {
        enableMover<BusMoveForwardPlayer>(Player, false);
        scheduleWin(3.0f);
    }
    if (tag == "Water") fail(FailReason::Water);
    if (tag == "DamagWater") damagingHit();
    if (tag == "Damag") fail(FailReason::Wrecked);
    if (tag == "AnimalDamag") fail(FailReason::Herd);
}

// Solid contact is milder than a trigger for "Damag": here it costs health, while entering a
// trigger with that tag fails the level outright.
void Control::onCollisionEnter(Object& other) {
    if (other.tag == "Damag") damagingHit();
    if (other.tag == "Water") fail(FailReason::Water);
}

void Control::CanvasOn() {
    setActive(Canvas, true);
}

// Second link of the vehicle switch. The old objects go 0.7 seconds after the "TractorOn" trigger
// and Level01Truck brings the new ones 0.1 seconds later.
void Control::CutSceneLvL1() {
    setActive(PlayerTractor, false);
    setActive(perLevel(Default), false);
    invoke("Level01Truck", 0.1f);
}

void Control::Level01Truck() {
    setActive(perLevel(PlayerVehicle), true);
    setActive(perLevel(DefaultVehicle), true);
    setActive(RcCam, false);
    setActive(perLevel(SecondPlayerCam), true);
}

void Control::ChangeCutScene() {
    setActive(CutsceneOne, true);
    setActive(CutScene, false);
    invoke("DrivoCam", 2.5f);
}

// Ends the opening: control passes to the driving camera, and the cut-scene's second shot and both
// civilians are hidden.
void Control::DrivoCam() {
    setActive(Canvas, true);
    setActive(RcCam, true);
    setActive(CutsceneOne, false);
    setActive(civilianLvL1, false);
    setActive(civilianLvL2, false);
}

// Looks the manager up when the delay has run out, since the one present at scheduling may be gone
// by then.
void Control::WinPanel() {
    if (GameManager::instance) GameManager::instance->Win();
}

// Begins after beginWin, so the 1.5 seconds only postpone the win. Without an audio source or a
// clip name the sound is skipped, but the wait remains.
Task Control::Finishing() {
    if (AudioSource* source = object().get<AudioSource>(); source && !Collect.empty())
        source->playOneShot(Collect);
    co_await wait(1.5f);
    if (gm) gm->Win();
}

void Control::describe(ClassBuilder<Control>& c) {
    c.field("PlayerTractor", &Control::PlayerTractor)
        .field("Tractor1", &Control::Tractor1)
        .field("Tractor2", &Control::Tractor2)
        .field("Indication", &Control::Indication)
        .field("Cam2", &Control::Cam2)
        .field("Default", &Control::Default)
        .field("DefaultVehicle", &Control::DefaultVehicle)
        .field("PlayerVehicle", &Control::PlayerVehicle)
        .field("SecondPlayerCam", &Control::SecondPlayerCam)
        .field("gm", &Control::gm)
        .field("i", &Control::i)
        .field("Directionpoint", &Control::Directionpoint)
        .field("Player", &Control::Player)
        .field("Secondbus", &Control::Secondbus)
        .field("SecondTruck", &Control::SecondTruck)
        .field("CutScene", &Control::CutScene)
        .field("CutsceneOne", &Control::CutsceneOne)
        .field("RcCam", &Control::RcCam)
        .field("civilianLvL1", &Control::civilianLvL1)
        .field("civilianLvL2", &Control::civilianLvL2)
        .field("Canvas", &Control::Canvas)
        .field("Cam", &Control::Cam)
        .field("CarHealth", &Control::CarHealth)
        .field("Damag", &Control::Damag)
        .field("Health", &Control::Health)
        .field("Collect", &Control::Collect)
        .field("T", &Control::T)
        .op("CanvasOn", &Control::CanvasOn)
        .op("CutSceneLvL1", &Control::CutSceneLvL1)
        .op("Level01Truck", &Control::Level01Truck)
        .op("ChangeCutScene", &Control::ChangeCutScene)
        .op("DrivoCam", &Control::DrivoCam)
        .op("WinPanel", &Control::WinPanel);
}

} // namespace furrow
