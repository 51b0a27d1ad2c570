#pragma once
// Components live on scene objects. Game behaviours and engine pieces (camera,
// collider, text, ...) are all components; the engine calls the hooks below.

#include "platform/Handle.h"
#include "platform/Task.h"

#include <string>
#include <string_view>

namespace furrow {

class Object;
struct ClassInfo;

class Component : public Trackable {
  public:
    Component() = default;
    Component(const Component& other) : Trackable(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    Object& object() const { return *object_; }
    // The registered description of this component's class, or null.
    const ClassInfo* classInfo() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Creation step: once, when the object is first active in the hierarchy.
    virtual void awake() {}
    // Start step: once, before the first frame in which the component runs.
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics events; other is the other collider's object.
    virtual void onTriggerEnter(Object& other) { (void)other; }
    virtual void onTriggerStay(Object& other) { (void)other; }
    virtual void onTriggerExit(Object& other) { (void)other; }
    virtual void onCollisionEnter(Object& other) { (void)other; }

    // Timed behaviour, all in game time; everything ends with the object.
    void startCoroutine(Task task);
    // Calls the named operation of this component once after delay seconds.
    void invoke(std::string_view operation, float delay);
    // Calls it after delay, then every period seconds, until cancelled.
    void invokeRepeating(std::string_view operation, float delay, float period);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();

  private:
    friend class Object;
    friend class Engine;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

} // namespace furrow
