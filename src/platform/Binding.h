#pragma once
// A bound operation as scene data: which component of which object to call,
// by operation name, and what to hand it (the caller's name, the caller's
// object, a fixed whole number or a fixed text). Buttons and pointer
// controls use it.
//
//   "onClick": {"target": "MenuController", "component": "Menu",
//               "op": "Menu_fuction", "arg": "name"}

#include "platform/Fields.h"

#include <string>

namespace furrow {

struct Binding {
    enum class Arg { None, Name, Object, Integer, Text };

    Handle<Object> target; // the object whose component is called
    std::string component; // its component's data name
    std::string operation; // the operation's name
    Arg arg = Arg::None;
    int integer = 0;  // with Arg::Integer
    std::string text; // with Arg::Text

    bool bound() const { return !operation.empty(); }
    // Calls the operation on behalf of caller; logs and returns false when
    // the target is gone or lacks the operation.
    bool call(Object& caller) const;
};

template <> struct FieldTraits<Binding> {
    static constexpr bool refs = true;
    static void load(Binding& b, const nlohmann::json& j, RefResolver& refs);
    static std::optional<ScalarValue> read(const Binding&) { return std::nullopt; }
    static void objects(const Binding& b, std::vector<Object*>& out) {
        out.push_back(b.target.get());
    }
    static void remap(Binding& b, const RemapFn& fn) {
        if (Object* o = b.target.get()) b.target = static_cast<Object*>(fn(o));
    }
};

} // namespace furrow
