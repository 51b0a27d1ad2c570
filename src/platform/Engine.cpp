#include "platform/Engine.h"

#include "platform/Fault.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/StopSignal.h"

#include <algorithm>
#include <stdexcept>

namespace furrow {

namespace {
Engine* g_current = nullptr;
// Waits are given as floats (1.6f is 1.60000002...): a microsecond of slack
// lets them end on the frame their decimal value names.
constexpr double kTimeEpsilon = 1e-6;
// Every run starts from the same random state, so runs replay exactly.
constexpr std::uint64_t kRandomSeed = 20261223;
} // namespace

Engine::Engine(Store& store, SceneSource source, std::vector<std::string> sceneList)
    : store_(&store), defaultSettings_(std::make_unique<SettingsFile>()),
      settings_(defaultSettings_.get()), source_(std::move(source)),
      sceneList_(std::move(sceneList)), scene_(std::make_unique<Scene>("Empty")),
      persistent_(std::make_unique<Scene>("Persistent")), previous_(g_current) {
    g_current = this;
    seedRandom(kRandomSeed);
}

Engine::~Engine() {
    unload(std::move(scene_));
    unload(std::move(persistent_));
    for (Timed& t : timed_)
        if (t.task) t.task.destroy();
    timed_.clear();
    store_->endFrame();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

void Engine::addSystem(System& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end())
        systems_.push_back(&system);
    systemAnswers_.clear();
}

void Engine::removeSystem(System& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
    systemAnswers_.clear();
}

// ---------------------------------------------------------------- scenes

void Engine::loadSceneNow(const std::string& name) {
    if (!source_) throw std::runtime_error("no scene source to load \"" + name + "\" from");
    loadSceneNow(source_(name));
}

void Engine::loadSceneNow(std::unique_ptr<Scene> next) {
    unload(std::move(scene_));
    scene_ = std::move(next);
    structureChanged();
    bringToLife(*scene_);
    for (System* s : systems_)
        s->sceneLoaded(*scene_);
}

void Engine::requestScene(const std::string& name) {
    pending_ = name;
}

void Engine::requestScene(int listIndex) {
    if (listIndex < 0 || listIndex >= static_cast<int>(sceneList_.size())) {
        logLine(LogLevel::error, "No scene at list position " + std::to_string(listIndex));
        return;
    }
    pending_ = sceneList_[static_cast<std::size_t>(listIndex)];
}

void Engine::bringToLife(Scene& scene) {
    std::vector<Object*> roots = scene.roots();
    for (Object* r : roots)
        forEachInTree(*r, [](Object& o) { o.live_ = true; });
    for (Object* r : roots)
        if (r->scene_ == &scene && !r->parent_) r->refreshActive(true);
}

void Engine::unload(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    for (System* s : systems_)
        s->sceneUnloading(*scene);
    std::vector<Object*> roots = scene->roots();
    for (Object* r : roots) {
        forEachInTree(*r, [](Object& o) {
            for (auto& c : o.components_)
                if (c->awoken_ && c->enabled_ && o.activeInHierarchy_) c->onDisable();
        });
        forEachInTree(*r, [](Object& o) {
            for (auto& c : o.components_)
                if (c->awoken_) c->onDestroy();
        });
    }
    scene.reset();
    purgeTimers();
    structureChanged();
}

// ---------------------------------------------------------------- objects

Object& Engine::createObject(std::string name, Object* parent) {
    // A child belongs to its parent's scene: one made under an object kept
    // across scenes must not go with the scene that was current.
    Scene& owner = parent && parent->scene_ ? *parent->scene_ : *scene_;
    Object& o = owner.create(std::move(name), parent);
    o.live_ = true;
    o.refreshActive(parent ? parent->activeInHierarchy_ : true);
    structureChanged();
    return o;
}

Object& Engine::instantiate(const Object& original, Vec3 position) {
    return instantiate(original, position, identityRotation());
}

Object& Engine::instantiate(const Object& original, Vec3 position, Quat rotation) {
    std::vector<std::pair<const Trackable*, Trackable*>> map;
    std::vector<Component*> made;
    auto copy = [&](auto& self, const Object& from, Object* parent) -> Object& {
        Object& to = scene_->create(from.name, parent);
        to.tag = from.tag;
        to.activeSelf_ = from.activeSelf_;
        to.localPosition = from.localPosition;
        to.localRotation = from.localRotation;
        to.localScale = from.localScale;
        map.emplace_back(&from, &to);
        for (const auto& c : from.components_) {
            const ClassInfo* info = Registry::global().of(*c);
            if (!info) throw std::logic_error("cannot copy an unregistered component");
            Component& cc = to.attach(info->clone(*c));
            map.emplace_back(c.get(), &cc);
            made.push_back(&cc);
        }
        for (const Object* child : from.children_)
            self(self, *child, &to);
        return to;
    };
    Object& root = copy(copy, original, nullptr);
    // References into the copied tree point at the copies, as a template's
    // parts refer to each other.
    RemapFn remap = [&](Trackable* t) -> Trackable* {
        for (auto& [from, to] : map)
            if (from == t) return to;
        return t;
    };
    for (Component* c : made)
        if (const ClassInfo* info = Registry::global().of(*c))
            for (const FieldInfo& f : info->fields)
                if (f.remap) f.remap(*c, remap);
    root.localPosition = position;
    root.localRotation = rotation;
    forEachInTree(root, [](Object& o) { o.live_ = true; });
    root.refreshActive(true);
    structureChanged();
    return root;
}

void Engine::destroy(Object& object, float delay) {
    if (delay > 0.0f) {
        delayedDestroys_.push_back({&object, time_.gameTime + delay});
        return;
    }
    if (object.destroyPending_) return;
    forEachInTree(object, [](Object& o) { o.destroyPending_ = true; });
    destroys_.push_back(&object);
    structureChanged();
}

void Engine::destroyNow(Object& object) {
    Scene* scene = object.scene_;
    object.setActive(false);
    forEachInTree(object, [](Object& o) {
        for (auto& c : o.components_)
            if (c->awoken_) c->onDestroy();
    });
    object.detachFromParent();
    std::vector<Object*> tree;
    forEachInTree(object, [&](Object& o) { tree.push_back(&o); });
    // Children go before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        scene->release(**it).reset();
    structureChanged();
}

void Engine::flushDestroys() {
    if (destroys_.empty()) return;
    while (!destroys_.empty()) {
        std::vector<Handle<Object>> batch;
        batch.swap(destroys_);
        for (Handle<Object>& h : batch)
            if (Object* o = h.get()) destroyNow(*o);
    }
    purgeTimers();
}

void Engine::keepAcrossScenes(Object& object) {
    Object* root = &object;
    while (root->parent_)
        root = root->parent_;
    persistent_->adopt(*root);
    structureChanged();
}

std::vector<Object*> Engine::allRoots() const {
    std::vector<Object*> roots = scene_->roots();
    roots.insert(roots.end(), persistent_->roots().begin(), persistent_->roots().end());
    return roots;
}

namespace {
// Depth first through active objects only: everything under an inactive
// object is inactive too, so whole switched-off levels are skipped.
Object* findActiveWithTag(Object& o, std::string_view tag) {
    if (!o.activeInHierarchy()) return nullptr;
    if (!o.destroyPending() && o.tag == tag) return &o;
    for (Object* c : o.children())
        if (Object* found = findActiveWithTag(*c, tag)) return found;
    return nullptr;
}
} // namespace

Object* Engine::findWithTag(std::string_view tag) const {
    if (tagAnswersVersion_ != structureVersion_) {
        tagAnswers_.clear();
        tagAnswersVersion_ = structureVersion_;
    }
    for (const auto& [t, found] : tagAnswers_)
        if (t == tag) return found;
    Object* found = nullptr;
    for (Object* r : allRoots())
        if ((found = findActiveWithTag(*r, tag))) break;
    tagAnswers_.emplace_back(tag, found);
    return found;
}

Object* Engine::findByName(std::string_view name) const {
    Object* active = nullptr;
    Object* inactive = nullptr;
    for (Object* r : allRoots()) {
        forEachInTree(*r, [&](Object& o) {
            if (o.name != name || o.destroyPending_) return;
            if (o.activeInHierarchy_ && !active) active = &o;
            if (!o.activeInHierarchy_ && !inactive) inactive = &o;
        });
        if (active) break;
    }
    return active ? active : inactive;
}

// ---------------------------------------------------------------- frames

void Engine::queueStart(Component& component) {
    if (component.startQueued_ || component.started_) return;
    component.startQueued_ = true;
    starts_.push_back(&component);
}

void Engine::runStarts() {
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        Component* c = starts_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled() || c->object_->destroyPending_) continue;
        c->started_ = true;
        callInto(*c, "start", [&] { c->start(); });
    }
    starts_.clear();
}

void Engine::collectComponents() {
    if (collectedVersion_ == structureVersion_) return;
    fixedUpdates_.clear();
    updates_.clear();
    lateUpdates_.clear();
    for (Object* r : allRoots())
        forEachInTree(*r, [&](Object& o) {
            if (!o.activeInHierarchy_ || !o.live_) return;
            for (auto& c : o.components_) {
                const std::uint8_t hooks = detail::frameHooksOf(c->typeNumber_);
                if (hooks & kFixedUpdateHook) fixedUpdates_.push_back(c.get());
                if (hooks & kUpdateHook) updates_.push_back(c.get());
                if (hooks & kLateUpdateHook) lateUpdates_.push_back(c.get());
            }
        });
    collectedVersion_ = structureVersion_;
}

// The lists change only in collectComponents, between passes, and objects go
// only at the end of the frame, so a pass walks its list in place. Until the
// structure changes every listed object is still active and not going, so
// its object is looked at only after a change.
template <class Step>
void Engine::runStep(const std::vector<Component*>& list, Step step, const char* name) {
    for (Component* c : list) {
        if (!c->enabled_ || !c->started_) continue;
        if (collectedVersion_ != structureVersion_ &&
            (!c->object_->activeInHierarchy_ || c->object_->destroyPending_))
            continue;
        callInto(*c, name, [&] { step(*c); });
    }
}

// The order of a frame (the window's events are read into the input before it):
//  1. time moves on; what was switched on since the last frame starts
//  2. systems begin the frame (the UI and the autopilot act on the input);
//     what they switched on starts
//  3. whole fixed steps of game time: fixedUpdate, then the systems' steps
//     (physics and its trigger and contact events)
//  4. what the steps switched on starts; update, coroutines and delayed
//     calls, lateUpdate
//  5. systems end the frame (sound, drawing)
//  6. destroys requested in the frame happen; the store and the input close
//     it; after a stop signal the engine quits here
//  7. a requested scene change loads last
void Engine::frame(double frameTime) {
    time_.frameTime = frameTime;
    time_.realTime += frameTime;
    const double scaled = frameTime * time_.timeScale;
    time_.deltaTime = scaled;
    time_.gameTime += scaled;
    ++time_.frameCount;

    runStarts();
    for (System* s : std::vector<System*>(systems_))
        s->frameBegin();
    runStarts();

    // Physics runs in whole steps of game time; the time scale only changes
    // how many run, never their length.
    time_.accumulator += scaled;
    int steps = 0;
    while (time_.accumulator + kTimeEpsilon >= Time::fixedStep &&
           steps < Time::maxFixedStepsPerFrame) {
        time_.accumulator -= Time::fixedStep;
        time_.fixedTime += Time::fixedStep;
        time_.deltaTime = Time::fixedStep;
        collectComponents();
        runStep(
            fixedUpdates_, [](Component& c) { c.fixedUpdate(); }, "fixedUpdate");
        for (System* s : std::vector<System*>(systems_))
            s->fixedStep(Time::fixedStep);
        ++steps;
    }
    if (steps == Time::maxFixedStepsPerFrame)
        time_.accumulator = std::min(time_.accumulator, Time::fixedStep);
    time_.fixedStepsThisFrame = steps;
    time_.deltaTime = scaled;
    {
        const double fraction = std::clamp(time_.accumulator / Time::fixedStep, 0.0, 1.0);
        for (System* s : std::vector<System*>(systems_))
            s->fixedStepsDone(fraction);
    }

    runStarts();
    collectComponents();
    runStep(
        updates_, [](Component& c) { c.update(); }, "update");
    runScheduler();
    collectComponents();
    runStep(
        lateUpdates_, [](Component& c) { c.lateUpdate(); }, "lateUpdate");
    for (System* s : std::vector<System*>(systems_))
        s->frameEnd();

    flushDestroys();
    store_->endFrame();
    input_.endFrame();
    if (stopSignalled()) quit(0);

    if (pending_) {
        std::string name = std::move(*pending_);
        pending_.reset();
        if (!source_) throw std::runtime_error("no scene source to load \"" + name + "\" from");
        loadSceneNow(source_(name));
    }
}

void Engine::quit(int exitCode) {
    if (!quitCode_) quitCode_ = exitCode;
}

// ---------------------------------------------------------------- scheduler

void Engine::scheduleTask(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    try {
        callInto(owner, "sequence", [&] { h.resume(); });
    } catch (...) {
        h.destroy();
        throw;
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    Timed t;
    t.owner = &owner;
    t.task = h;
    timed_.push_back(std::move(t));
}

void Engine::suspendFor(Task::Handle handle, double seconds) {
    auto& p = handle.promise();
    p.resumeAt = time_.gameTime + seconds;
    p.waitsForFrame = false;
    p.frameAfter = time_.frameCount;
}

void Engine::suspendFrame(Task::Handle handle) {
    auto& p = handle.promise();
    p.waitsForFrame = true;
    p.frameAfter = time_.frameCount;
}

void Engine::scheduleCall(Component& owner, std::string_view operation, double delay,
                          double period) {
    Timed t;
    t.owner = &owner;
    t.operation = std::string(operation);
    t.due = time_.gameTime + delay;
    t.period = period;
    timed_.push_back(std::move(t));
}

void Engine::cancelCalls(const Component& owner, std::string_view operation) {
    for (Timed& t : timed_)
        if (!t.task && t.owner == &owner && (operation.empty() || t.operation == operation))
            t.cancelled = true;
}

void Engine::purgeTimers() {
    // Sequences whose object is gone end here, while suspended.
    auto dead = [](const Timed& t) { return t.cancelled || !t.owner; };
    for (Timed& t : timed_)
        if (dead(t) && t.task) {
            t.task.destroy();
            t.task = nullptr;
        }
    timed_.erase(std::remove_if(timed_.begin(), timed_.end(), dead), timed_.end());
}

void Engine::runScheduler() {
    const double now = time_.gameTime + kTimeEpsilon;
    const std::size_t count = timed_.size(); // what this pass adds waits for the next
    for (std::size_t i = 0; i < count; ++i) {
        if (timed_[i].cancelled || !timed_[i].owner) continue;
        if (Task::Handle h = timed_[i].task) {
            const auto& p = h.promise();
            bool due = time_.frameCount > p.frameAfter && (p.waitsForFrame || now >= p.resumeAt);
            if (!due) continue;
            callInto(*timed_[i].owner, "sequence", [&] { h.resume(); });
            if (h.done()) timed_[i].cancelled = true;
            continue;
        }
        // Repeating calls catch up when their period is shorter than a frame.
        for (int guard = 0; guard < 1000 && !timed_[i].cancelled && now >= timed_[i].due; ++guard) {
            Component* owner = timed_[i].owner.get();
            if (!owner) break;
            std::string op = timed_[i].operation;
            if (timed_[i].period > 0.0)
                timed_[i].due += timed_[i].period;
            else
                timed_[i].cancelled = true;
            callOperation(*owner, op);
        }
    }
    purgeTimers();

    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->object) {
            it = delayedDestroys_.erase(it);
        } else if (now >= it->due) {
            Object* o = it->object.get();
            it = delayedDestroys_.erase(it);
            destroy(*o);
        } else {
            ++it;
        }
    }
}

} // namespace furrow
