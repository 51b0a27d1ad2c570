/*
 * Keeps a tree of objects, each with a placement relative to its parent and a list of components.
 * Activity runs down the tree: once an object is live and active together with its ancestors, its
 * enabled components are awoken, enabled and queued for their start. World values are not stored
 * but worked out through the parent chain at each call, and the world setters convert back to
 * local ones. Changes of structure or activity are reported to the engine when there is one.
 */
#include "platform/Object.h"

#include "platform/Engine.h"
#include "platform/Fault.h"
#include "platform/Scene.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace furrow {

namespace {
void notifyStructure() {
    if (Engine::exists()) Engine::current().structureChanged();
}
} // namespace

Object::Object(std::string n) : name(std::move(n)) {}

Object::~Object() = default;

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

// Under an inactive parent this changes only the object's own flag, which takes effect once the
// parent becomes active.
void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    notifyStructure();
}

void Object::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyPending_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (live_) {
        // By index: a creation step may add components or change activity.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (now) {
                // A callback may have switched the object off again; the remaining components are
                // then left alone.
                if (!activeInHierarchy_) break;
                if (!c.awoken_) {
                    c.awoken_ = true;
                    callInto(c, "awake", [&] { c.awake(); });
                }
                if (c.enabled_ && activeInHierarchy_) {
                    callInto(c, "onEnable", [&] { c.onEnable(); });
                    if (!c.started_ && Engine::exists()) Engine::current().queueStart(c);
                }
            } else if (c.enabled_ && c.awoken_) {
                callInto(c, "onDisable", [&] { c.onDisable(); });
            }
        }
    }
    // The member is passed rather than now, because the callbacks above may have changed it.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive(activeInHierarchy_);
}

Object* Object::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Walks one name at a time through direct children, taking the first match. An empty path gives
// the object itself, and "arm/" gives the same as "arm".
Object* Object::find(std::string_view relativePath) const {
    const Object* at = this;
    while (!relativePath.empty()) {
        std::size_t slash = relativePath.find('/');
        std::string_view part = relativePath.substr(0, slash);
        Object* next = nullptr;
        for (Object* c : at->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        relativePath = slash == std::string_view::npos ? "" : relativePath.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

bool Object::isDescendantOf(const Object& ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void Object::detachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    } else if (scene_) {
        auto& roots = scene_->roots_;
        auto it = std::find(roots.begin(), roots.end(), this);
        if (it != roots.end()) roots.erase(it);
    }
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Taken before detaching, since the matrix is computed through parent_.
    Mat4 world = worldMatrix();
    detachFromParent();
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else if (scene_)
        scene_->roots_.push_back(this);
    if (keepWorld) {
        // Solves parent * local = world: under an unrotated, unscaled parent at x = 10, an object
        // at world x = 12 gets the local x = 2.
        Mat4 local = parent ? glm::inverse(parent->worldMatrix()) * world : world;
        Vec3 skew;
        Vec4 perspective;
        glm::decompose(local, localScale, localRotation, localPosition, skew, perspective);
    }
    refreshActive(parent ? parent->activeInHierarchy_ : true);
    notifyStructure();
}

Mat4 Object::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

Mat4 Object::worldMatrix() const {
    return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
}

// Points go through the chain one local placement at a time: no matrices are
// built and none is inverted, which is what a mover stepping every frame needs.
Vec3 Object::position() const {
    return parent_ ? parent_->transformPoint(localPosition) : localPosition;
}

void Object::setPosition(Vec3 world) {
    localPosition = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat Object::rotation() const {
    Quat q = localRotation;
    for (const Object* p = parent_; p; p = p->parent_)
        q = p->localRotation * q;
    return q;
}

void Object::setRotation(Quat world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

Vec3 Object::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

// Works from the innermost placement outwards. With scale 2, no rotation and position 1 on x, a
// local x of 3 becomes 1 + 2 * 3 = 7.
Vec3 Object::transformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Object* o = this; o; o = o->parent_)
        p = o->localPosition + o->localRotation * (o->localScale * p);
    return p;
}

// Undoes the outermost placement first, and within each one the steps in reverse: (7 - 1) / 2 = 3
// for a root with position 1 and scale 2. The division needs a scale that is not zero on any axis.
Vec3 Object::inverseTransformPoint(Vec3 world) const {
    const Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    return (glm::inverse(localRotation) * (p - localPosition)) / localScale;
}

// A target at the object's own position gives no direction, and the world rotation becomes the
// identity.
void Object::lookAt(Vec3 worldTarget, Vec3 upHint) {
    setRotation(lookRotation(worldTarget - position(), upHint));
}

// The list takes ownership, but the component keeps its address, so c stays valid even if awake
// attaches more and the list grows. On an object that is not both live and active, awake is left
// to refreshActive.
Component& Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    c.typeNumber_ = detail::typeNumberOf(typeid(c));
    components_.push_back(std::move(component));
    if (live_ && activeInHierarchy_) {
        c.awoken_ = true;
        {
            callInto(c, "awake", [&] { c.awake(); });
        }
        // awake may have disabled the component or switched the object off, so both are checked
        // afterwards.
        if (c.enabled_ && activeInHierarchy_) {
            callInto(c, "onEnable", [&] { c.onEnable(); });
            if (Engine::exists()) Engine::current().queueStart(c);
        }
    }
    notifyStructure();
    return c;
}

} // namespace furrow
