#pragma once
// Field types: how each C++ type of a component field reads from scene data
// and reads back for scripts. A type of its own becomes a field type with a
// FieldTraits specialisation beside it; the registry (platform/Registry.h)
// binds fields by these.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace furrow {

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

} // namespace furrow
