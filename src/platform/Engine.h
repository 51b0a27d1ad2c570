#pragma once
// The engine: scenes and their lifecycle, game time, the scheduler of timed
// sequences and delayed calls, and the systems (physics, drawing, sound)
// that hook into each frame. One engine runs at a time; game code reaches it
// through Engine::current().

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Task.h"
#include "platform/Time.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace furrow {

// A piece of the engine that runs at fixed points of each frame.
class System {
  public:
    virtual ~System() = default;
    // Before anything else of a frame: input routing (UI presses, drags).
    virtual void frameBegin() {}
    // One physics step of Time::fixedStep game seconds, with its events.
    virtual void fixedStep(double step) { (void)step; }
    // After the frame's physics steps, however many ran (none too): how far
    // game time has gone past the last step, as a fraction of a step.
    virtual void fixedStepsDone(double fraction) { (void)fraction; }
    // After the end-of-frame steps: drawing, sound.
    virtual void frameEnd() {}
    // The current scene is about to be destroyed / a new one has come to life.
    virtual void sceneUnloading(Scene& scene) { (void)scene; }
    virtual void sceneLoaded(Scene& scene) { (void)scene; }
};

// Builds a scene by name; throws on a bad scene file.
using SceneSource = std::function<std::unique_ptr<Scene>(const std::string& name)>;

class SettingsFile;
class Engine {
  public:
    Engine(Store& store, SceneSource source = {}, std::vector<std::string> sceneList = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    Store& store() { return *store_; }
    // The player's settings; a file of defaults that is never written until
    // the game hands the engine its own.
    SettingsFile& settings() { return *settings_; }
    void setSettings(SettingsFile& settings) { settings_ = &settings; }
    Input& input() { return input_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(double scale) { time_.timeScale = scale; }
    double timeScale() const { return time_.timeScale; }

    // The content folder the scenes come from (pages and data files beside them).
    void setContentDir(std::filesystem::path dir) { contentDir_ = std::move(dir); }
    const std::filesystem::path& contentDir() const { return contentDir_; }

    // --- systems (not owned); adding one twice keeps one entry
    void addSystem(System& system);
    void removeSystem(System& system);
    template <class T> T* system() const {
        // Components ask for their system every frame: each class's answer
        // is kept until a system comes or goes.
        const std::type_info* key = &typeid(T);
        for (const auto& [type, found] : systemAnswers_)
            if (type == key) return static_cast<T*>(found);
        T* found = nullptr;
        for (System* s : systems_)
            if ((found = dynamic_cast<T*>(s))) break;
        systemAnswers_.emplace_back(key, found);
        return found;
    }

    // --- scenes
    const std::vector<std::string>& sceneList() const { return sceneList_; }
    // Loads a scene now (start of a run, tests); the old scene goes at once.
    void loadSceneNow(const std::string& name);
    void loadSceneNow(std::unique_ptr<Scene> scene);
    // Replaces the current scene after the current frame.
    void requestScene(const std::string& name);
    void requestScene(int listIndex);
    const std::string* pendingScene() const { return pending_ ? &*pending_ : nullptr; }
    Scene& scene() { return *scene_; }
    Scene& persistentScene() { return *persistent_; }

    // --- objects
    // Makes a live object in the current scene.
    Object& createObject(std::string name, Object* parent = nullptr);
    // Copies a template (with its children and components) as a new root of
    // the current scene at a world position, with no rotation.
    Object& instantiate(const Object& original, Vec3 position);
    Object& instantiate(const Object& original, Vec3 position, Quat rotation);
    // Destroys at the end of this frame, or after delay seconds of game time.
    void destroy(Object& object, float delay = 0.0f);
    // Keeps a root object alive across scene changes.
    void keepAcrossScenes(Object& object);
    // The first active object with that tag, in hierarchy order. Answers are
    // kept until the structure changes: tags are given when an object is made.
    Object* findWithTag(std::string_view tag) const;
    // The first object of that name in hierarchy order, active ones first.
    Object* findByName(std::string_view name) const;
    // Every root of the current and the persistent scene, in hierarchy order.
    std::vector<Object*> allRoots() const;

    // --- frames
    // Runs one frame of frameTime real seconds.
    void frame(double frameTime);
    // Bumped whenever the set of objects or their activity changes.
    void structureChanged() { ++structureVersion_; }
    std::uint64_t structureVersion() const { return structureVersion_; }

    // --- quitting
    void quit(int exitCode = 0);
    bool quitRequested() const { return quitCode_.has_value(); }
    int exitCode() const { return quitCode_.value_or(0); }

    // --- scheduler, used by Component and the awaiters
    void scheduleTask(Component& owner, Task task);
    void suspendFor(Task::Handle handle, double seconds);
    void suspendFrame(Task::Handle handle);
    void scheduleCall(Component& owner, std::string_view operation, double delay, double period);
    void cancelCalls(const Component& owner, std::string_view operation);
    std::size_t scheduledCount() const { return timed_.size(); }
    void queueStart(Component& component);
    // Runs the start step of every behaviour switched on since the last run.
    // Input goes nowhere before it: the frame runs it ahead of the input
    // routing, and a router runs it again after a press that may have opened
    // a screen, so a control never answers before its own start step.
    void runStarts();

  private:
    struct Timed {
        Handle<Component> owner;
        Task::Handle task = nullptr; // a timed sequence, or
        std::string operation;       // a delayed call by name
        double due = 0.0;            // game time
        double period = 0.0;         // > 0: repeating call
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Handle<Object> object;
        double due = 0.0;
    };

    void bringToLife(Scene& scene);
    void unload(std::unique_ptr<Scene> scene);
    void collectComponents();
    template <class Step>
    void runStep(const std::vector<Component*>& list, Step step, const char* name);
    void runScheduler();
    void purgeTimers();
    void flushDestroys();
    void destroyNow(Object& object);

    Store* store_;
    std::unique_ptr<SettingsFile> defaultSettings_;
    SettingsFile* settings_;
    SceneSource source_;
    std::vector<std::string> sceneList_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> persistent_;
    std::optional<std::string> pending_;
    std::vector<System*> systems_;
    mutable std::vector<std::pair<const std::type_info*, void*>> systemAnswers_;
    std::filesystem::path contentDir_;
    Input input_;
    Time time_;
    std::vector<Handle<Component>> starts_;
    std::vector<Timed> timed_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Handle<Object>> destroys_;
    // The components on live active objects whose class has that step, in
    // hierarchy order; gathered again when the structure changes.
    std::vector<Component*> fixedUpdates_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t collectedVersion_ = 0;
    mutable std::vector<std::pair<std::string, Object*>> tagAnswers_;
    mutable std::uint64_t tagAnswersVersion_ = 0;
    std::optional<int> quitCode_;
    Engine* previous_ = nullptr;
};

} // namespace furrow
