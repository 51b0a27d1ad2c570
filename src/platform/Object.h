#pragma once
// Scene objects: a name, a tag, an own active flag, a transform and
// components. An object is active in the hierarchy when it and all its
// ancestors are active. Objects belong to their scene and are destroyed at
// the end of a frame.

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace furrow {

class Scene;

class Object : public Trackable {
  public:
    explicit Object(std::string name = "Object");
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- identity
    std::string name;
    std::string tag = "Untagged";

    Scene* scene() const { return scene_; }
    // Slash-separated names from the root down ("Level3/Cones/Cone2").
    std::string path() const;

    // --- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Set by a destroy request; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    // --- hierarchy
    Object* parent() const { return parent_; }
    // Re-parents this object; keeps its world placement when keepWorld.
    void setParent(Object* parent, bool keepWorld = true);
    const std::vector<Object*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t index) const;
    // The direct child with that name, or a descendant for "A/B/C".
    Object* find(std::string_view relativePath) const;
    bool isDescendantOf(const Object& ancestor) const;

    // --- transform (local values relative to the parent)
    Vec3 localPosition{0.0f};
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    void lookAt(Vec3 worldTarget, Vec3 up = Vec3(0, 1, 0));

    // --- components
    template <class T, class... Args> T& add(Args&&... args) {
        detail::noteFrameHooks<T>();
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);

    template <class T> T* get() const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(*c)) return t;
        return nullptr;
    }
    template <class T> T* getInChildren(bool includeInactive = false) const {
        if (auto* t = get<T>(); t && (includeInactive || activeInHierarchy_)) return t;
        for (Object* c : children_)
            if (auto* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getAllInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(*c)) out.push_back(t);
        for (Object* c : children_)
            c->getAllInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Scene;
    friend class Engine;
    friend class Component;

    void refreshActive(bool parentActive);
    void detachFromParent();

    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false; // false while a load builds it: no hooks run yet
    bool destroyPending_ = false;
};

using ObjectRef = Handle<Object>;

// Switches the object a handle names on or off; an empty handle is skipped,
// as scene references left empty are.
inline void setActive(const Handle<Object>& o, bool active) {
    if (Object* p = o.get()) p->setActive(active);
}

} // namespace furrow
