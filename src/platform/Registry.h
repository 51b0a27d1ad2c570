#pragma once
// The component registry: every component class describes, once, its data
// name, its fields (bound by member pointer under the class's own field
// names) and the operations that buttons and delayed calls may name.
//
//   void MyPathManager::describe(ClassBuilder<MyPathManager>& c) {
//       c.field("CheckPointManage", &MyPathManager::CheckPointManage)
//        .staticField("_instance", &MyPathManager::_instance)
//        .op("GoToNextCheckPoint", &MyPathManager::GoToNextCheckPoint);
//   }
//   registry.add<MyPathManager>("MyPathManager");

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace furrow {

// What a button or a delayed call hands to an operation.
using OpArg = std::variant<std::monostate, std::string, int, Object*>;
enum class OpArgKind { None, Text, Integer, Object };

// A field's value as scripts read it.
using ScalarValue = std::variant<double, bool, std::string>;

// Thrown while binding a field; the loader adds file, object path and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves object paths while a scene loads (relative to the field's object).
class RefResolver {
  public:
    virtual ~RefResolver() = default;
    virtual Object* resolve(const std::string& path) = 0; // throws FieldError
};

using RemapFn = std::function<Trackable*(Trackable*)>;

struct FieldInfo {
    std::string name;
    bool isStatic = false;
    bool holdsRefs = false; // bound in the second pass, once every object exists
    std::function<void(Component&, const nlohmann::json&, RefResolver&)> load;
    std::function<std::optional<ScalarValue>(const Component*)> read;
    std::function<std::vector<Object*>(const Component*)> objects;
    std::function<void(Component&, const RemapFn&)> remap;
};

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    bool isInstance(const Component& c) const { return std::type_index(typeid(c)) == type; }
};

// Field type traits: how a C++ field type reads from scene data.
template <class T> struct FieldTraits;

namespace detail {
[[noreturn]] void typeError(const nlohmann::json& j, const char* expected);
int loadInt(const nlohmann::json& j);
float loadFloat(const nlohmann::json& j);
bool loadBool(const nlohmann::json& j);
std::string loadString(const nlohmann::json& j);
Vec2 loadVec2(const nlohmann::json& j);
Vec3 loadVec3(const nlohmann::json& j);
Vec4 loadColor(const nlohmann::json& j);
Quat loadRotation(const nlohmann::json& j);
Object* loadObject(const nlohmann::json& j, RefResolver& refs);
// The position of a text among names; anything else is an error listing them.
std::size_t loadName(const nlohmann::json& j, std::span<const std::string_view> names);
std::size_t arraySize(const nlohmann::json& j);
const nlohmann::json& arrayItem(const nlohmann::json& j, std::size_t i);
} // namespace detail

// A colour is its own type so that data can say "#ff8800".
struct Color {
    Vec4 rgba{1.0f};
};

template <> struct FieldTraits<int> {
    static constexpr bool refs = false;
    static void load(int& v, const nlohmann::json& j, RefResolver&) { v = detail::loadInt(j); }
    static std::optional<ScalarValue> read(const int& v) { return double(v); }
};
template <> struct FieldTraits<float> {
    static constexpr bool refs = false;
    static void load(float& v, const nlohmann::json& j, RefResolver&) { v = detail::loadFloat(j); }
    static std::optional<ScalarValue> read(const float& v) { return double(v); }
};
template <> struct FieldTraits<double> {
    static constexpr bool refs = false;
    static void load(double& v, const nlohmann::json& j, RefResolver&) { v = detail::loadFloat(j); }
    static std::optional<ScalarValue> read(const double& v) { return v; }
};
template <> struct FieldTraits<bool> {
    static constexpr bool refs = false;
    static void load(bool& v, const nlohmann::json& j, RefResolver&) { v = detail::loadBool(j); }
    static std::optional<ScalarValue> read(const bool& v) { return v; }
};
template <> struct FieldTraits<std::string> {
    static constexpr bool refs = false;
    static void load(std::string& v, const nlohmann::json& j, RefResolver&) {
        v = detail::loadString(j);
    }
    static std::optional<ScalarValue> read(const std::string& v) { return v; }
};
template <> struct FieldTraits<Vec2> {
    static constexpr bool refs = false;
    static void load(Vec2& v, const nlohmann::json& j, RefResolver&) { v = detail::loadVec2(j); }
    static std::optional<ScalarValue> read(const Vec2&) { return std::nullopt; }
};
template <> struct FieldTraits<Vec3> {
    static constexpr bool refs = false;
    static void load(Vec3& v, const nlohmann::json& j, RefResolver&) { v = detail::loadVec3(j); }
    static std::optional<ScalarValue> read(const Vec3&) { return std::nullopt; }
};
template <> struct FieldTraits<Color> {
    static constexpr bool refs = false;
    static void load(Color& v, const nlohmann::json& j, RefResolver&) {
        v.rgba = detail::loadColor(j);
    }
    static std::optional<ScalarValue> read(const Color&) { return std::nullopt; }
};
template <> struct FieldTraits<Quat> {
    static constexpr bool refs = false;
    static void load(Quat& v, const nlohmann::json& j, RefResolver&) {
        v = detail::loadRotation(j);
    }
    static std::optional<ScalarValue> read(const Quat&) { return std::nullopt; }
};

// An enumeration is a field once its names are listed, in the order of its
// values from 0; data and scripts then use the names:
//   template <> struct EnumNames<FSM::State> {
//       static constexpr std::string_view names[] = {"Idle", "Search", "BackHome", "Flee"};
//   };
template <class E> struct EnumNames;

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static constexpr bool refs = false;
    static void load(E& v, const nlohmann::json& j, RefResolver&) {
        v = static_cast<E>(detail::loadName(j, EnumNames<E>::names));
    }
    // A value that no name stands for reads as its number.
    static std::optional<ScalarValue> read(const E& v) {
        const auto i = static_cast<std::size_t>(v);
        if (i < std::size(EnumNames<E>::names)) return std::string(EnumNames<E>::names[i]);
        return double(static_cast<std::underlying_type_t<E>>(v));
    }
};

// A handle to an object, or to the first component of type T on an object.
template <class T> struct FieldTraits<Handle<T>> {
    static constexpr bool refs = true;
    static void load(Handle<T>& v, const nlohmann::json& j, RefResolver& refs) {
        Object* o = detail::loadObject(j, refs);
        if constexpr (std::is_same_v<T, Object>) {
            v = o;
        } else {
            if (!o) {
                v = nullptr;
                return;
            }
            T* c = o->get<T>();
            if (!c) throw FieldError("object \"" + o->path() + "\" has no such component");
            v = c;
        }
    }
    static std::optional<ScalarValue> read(const Handle<T>&) { return std::nullopt; }
    static void objects(const Handle<T>& v, std::vector<Object*>& out) {
        if constexpr (std::is_same_v<T, Object>)
            out.push_back(v.get());
        else
            out.push_back(v ? &v->object() : nullptr);
    }
    static void remap(Handle<T>& v, const RemapFn& fn) {
        if (T* p = v.get()) v = static_cast<T*>(fn(p));
    }
};

template <class T> struct FieldTraits<std::vector<T>> {
    static constexpr bool refs = FieldTraits<T>::refs;
    static void load(std::vector<T>& v, const nlohmann::json& j, RefResolver& refs) {
        std::size_t n = detail::arraySize(j);
        v.assign(n, T{});
        for (std::size_t i = 0; i < n; ++i) {
            try {
                FieldTraits<T>::load(v[i], detail::arrayItem(j, i), refs);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static std::optional<ScalarValue> read(const std::vector<T>&) { return std::nullopt; }
    static void objects(const std::vector<T>& v, std::vector<Object*>& out) {
        if constexpr (refs)
            for (const T& item : v)
                FieldTraits<T>::objects(item, out);
    }
    static void remap(std::vector<T>& v, const RemapFn& fn) {
        if constexpr (refs)
            for (T& item : v)
                FieldTraits<T>::remap(item, fn);
    }
};

namespace detail {
template <class A> constexpr OpArgKind argKind() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>)
        return OpArgKind::Text;
    else if constexpr (std::is_same_v<D, int>)
        return OpArgKind::Integer;
    else
        return OpArgKind::Object;
}
template <class A> decltype(auto) argValue(const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>)
        return std::get<std::string>(arg);
    else if constexpr (std::is_same_v<D, int>)
        return std::get<int>(arg);
    else if constexpr (std::is_same_v<D, Object*>)
        return std::get<Object*>(arg);
    else
        return *std::get<Object*>(arg); // Object&
}
} // namespace detail

template <class C> class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // Members of a base class of C bind too (classes that share fields).
    template <class F, class B>
    requires std::is_base_of_v<B, C> ClassBuilder& field(std::string name, F B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.holdsRefs = FieldTraits<F>::refs;
        f.load = [member](Component& c, const nlohmann::json& j, RefResolver& refs) {
            FieldTraits<F>::load(static_cast<C&>(c).*member, j, refs);
        };
        f.read = [member](const Component* c) {
            return FieldTraits<F>::read(static_cast<const C*>(c)->*member);
        };
        if constexpr (FieldTraits<F>::refs) {
            f.objects = [member](const Component* c) {
                std::vector<Object*> out;
                FieldTraits<F>::objects(static_cast<const C*>(c)->*member, out);
                return out;
            };
            f.remap = [member](Component& c, const RemapFn& fn) {
                FieldTraits<F>::remap(static_cast<C&>(c).*member, fn);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Statics are readable by scripts but never set from scene data.
    template <class F> ClassBuilder& staticField(std::string name, F* variable) {
        FieldInfo f;
        f.name = std::move(name);
        f.isStatic = true;
        f.read = [variable](const Component*) { return FieldTraits<F>::read(*variable); };
        if constexpr (FieldTraits<F>::refs) {
            f.objects = [variable](const Component*) {
                std::vector<Object*> out;
                FieldTraits<F>::objects(*variable, out);
                return out;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class B>
    requires std::is_base_of_v<B, C> ClassBuilder& op(std::string name, R (B::*method)()) {
        info_.ops.push_back(
            OpInfo{std::move(name), OpArgKind::None,
                   [method](Component& c, const OpArg&) { (static_cast<C&>(c).*method)(); }});
        return *this;
    }
    template <class R, class A, class B>
    requires std::is_base_of_v<B, C> ClassBuilder& op(std::string name, R (B::*method)(A)) {
        info_.ops.push_back(
            OpInfo{std::move(name), detail::argKind<A>(), [method](Component& c, const OpArg& arg) {
                       (static_cast<C&>(c).*method)(detail::argValue<A>(arg));
                   }});
        return *this;
    }

  private:
    ClassInfo& info_;
};

class Registry {
  public:
    static Registry& global();

    // Registers C under its data name; calls C::describe when C has one.
    template <class C> void add(std::string name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = typeid(C);
        info->create = [] { return std::make_unique<C>(); };
        info->clone = [](const Component& c) {
            return std::make_unique<C>(static_cast<const C&>(c));
        };
        detail::noteFrameHooks<C>();
        ClassBuilder<C> builder(*info);
        if constexpr (requires { C::describe(builder); }) C::describe(builder);
        insert(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    const ClassInfo* of(const Component& c) const { return find(typeid(c)); }

  private:
    void insert(std::unique_ptr<ClassInfo> info);

    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, const ClassInfo*> byType_;
};

// Calls an operation by name on a component; logs and returns false when the
// class has no such operation or the argument does not fit.
bool callOperation(Component& target, std::string_view operation, const OpArg& arg = {});

} // namespace furrow
