/*
 * Creates, finds and moves objects while keeping ownership in objects_ and the order of the top
 * level in roots_.
 */
#include "platform/Scene.h"

#include <algorithm>

namespace furrow {

Scene::~Scene() {
    // Children first, so no object outlives the parent it points at.
    while (!objects_.empty())
        objects_.pop_back();
}

Object& Scene::create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(std::move(name)));
    Object& o = *objects_.back();
    o.scene_ = this;
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o);
    else
        roots_.push_back(&o);
    return o;
}

Object* Scene::find(std::string_view path) const {
    std::size_t slash = path.find('/');
    // Without a slash this is the whole path. Only the first root with a matching name is searched
    // further, even if a later root shares its name.
    std::string_view first = path.substr(0, slash);
    for (Object* r : roots_)
        if (r->name == first)
            return slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
    return nullptr;
}

// Hands over ownership without destroying the object, which must be in objects_: the search result
// is used unchecked.
std::unique_ptr<Object> Scene::release(Object& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<Object> owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

void Scene::adopt(Object& root) {
    Scene* from = root.scene_;
    if (from == this) return;
    root.detachFromParent();
    std::vector<Object*> tree;
    // The tree is listed before ownership moves, parents first, so each parent lands in objects_
    // ahead of its children. An object without a scene is taken over from its raw pointer.
    forEachInTree(root, [&](Object& o) { tree.push_back(&o); });
    for (Object* o : tree) {
        objects_.push_back(from ? from->release(*o) : std::unique_ptr<Object>(o));
        o->scene_ = this;
    }
    roots_.push_back(&root);
}

} // namespace furrow
