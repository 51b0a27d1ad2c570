#pragma once
// A scene owns its objects. Roots keep their order, which is the hierarchy
// order in which creation steps run and in which "find" searches.

#include "platform/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace furrow {

class Scene {
  public:
    explicit Scene(std::string name = "Scene") : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // Makes an object owned by this scene, under parent or as the last root.
    Object& create(std::string name, Object* parent = nullptr);
    const std::vector<Object*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // The root with that name, or a path "Root/Child/Grandchild".
    Object* find(std::string_view path) const;

    // Moves an object tree (a root of its own scene) to the end of our roots.
    void adopt(Object& root);

  private:
    friend class Object;
    friend class Engine;

    std::unique_ptr<Object> release(Object& object);

    std::string name_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
};

// Visits o and its descendants in hierarchy order (parents first).
template <class F> void forEachInTree(Object& o, F&& f) {
    f(o);
    for (std::size_t i = 0; i < o.childCount(); ++i)
        forEachInTree(*o.child(i), f);
}

} // namespace furrow
