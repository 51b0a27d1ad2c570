#include "missions/Tractor_control.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Haptics.h"
#include "state/MyPathManager.h"

namespace furrow {

Handle<Tractor_control> Tractor_control::_ins;

namespace {

void setActive(const Handle<Object>& o, bool active) {
    if (Object* p = o.get()) p->setActive(active);
}

void advancePath() {
    if (MyPathManager::_instance) MyPathManager::_instance->GoToNextCheckPoint();
}

void enableAnimator(Object* o) {
    if (!o) return;
    if (Animator* a = o->get<Animator>()) a->setEnabled(true);
}

} // namespace

void Tractor_control::start() {
    if (!_ins) _ins = this;
    Gate_Obj = Engine::current().findWithTag("Gate");
    if (Hits) Hits->text = std::to_string(count) + "/4";
}

void Tractor_control::playOnce(const std::string& clip) {
    if (AudioSource* source = object().get<AudioSource>(); source && !clip.empty())
        source->playOneShot(clip);
}

void Tractor_control::setKinematic(bool kinematic) {
    if (RigidBody* body = object().get<RigidBody>()) body->isKinematic = kinematic;
}

void Tractor_control::finish(Object& volume, bool showEffect) {
    setKinematic(true);
    startCoroutine(Finishing());
    Store& store = Engine::current().store();
    store.setInt("Cash", store.getInt("Cash") + LevelScore);
    if (showEffect && GameManager::instance) {
        const int index = store.getInt("Levelno") - 1;
        const auto& effects = GameManager::instance->Particle_obj;
        if (index >= 0 && std::size_t(index) < effects.size())
            setActive(effects[std::size_t(index)], true);
    }
    volume.setActive(false);
}

void Tractor_control::onTriggerEnter(Object& other) {
    // Every rule tests on its own: a match does not stop the later ones.
    if (other.tag == "Finish") finish(other, true);
    if (other.tag == "End") finish(other, false);
    if (other.tag == "CheckPoint") enableAnimator(&other);
    if (other.tag == "Way") {
        other.setActive(false);
        advancePath();
        if (Object* coin = Coin_Particle.get())
            Engine::current().instantiate(*coin, other.position() + Vec3(0, 3, 0));
        playOnce(Collect_Checkpoint);
    }
}

void Tractor_control::onTriggerStay(Object& other) {
    if (other.tag == "Trigger") enableAnimator(Gate_Obj.get());
}

void Tractor_control::onCollisionEnter(Object& other) {
    if (other.tag == "Cone") {
        ++count;
        SetCountText();
        if (count > 4) {
            if (GameManager::instance) GameManager::instance->Failed();
        } else {
            logLine(std::to_string(count));
            playOnce(Damage);
            vibrate(0.3f);
        }
    }
    if (other.tag == "CheckPoint") advancePath();
}

void Tractor_control::SetCountText() {
    if (Hits) Hits->text = std::to_string(count) + "/5";
}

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

void Tractor_control::describe(ClassBuilder<Tractor_control>& c) {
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
