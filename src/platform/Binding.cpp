/*
 * Lets data name a component's operation and calls it later. load checks the component, the
 * operation and the kind of argument against the registry, so mistakes show up when the data is
 * read. call then looks the component up on the target by class name each time and passes the
 * argument that load chose.
 */
#include "platform/Binding.h"

#include "platform/Log.h"
#include "platform/Registry.h"

#include <nlohmann/json.hpp>

namespace furrow {

bool Binding::call(Object& caller) const {
    if (!bound()) return false;
    Object* o = target.get();
    // The first component whose class name matches is used, so a second one of the same class on
    // the target is never called. A target that is gone ends in the same warning as a missing
    // component.
    Component* c = nullptr;
    if (o)
        for (const auto& candidate : o->components()) {
            const ClassInfo* info = candidate->classInfo();
            if (info && info->name == component) {
                c = candidate.get();
                break;
            }
        }
    if (!c) {
        logLine(LogLevel::warning,
                "Binding of " + caller.path() + " has no " + component + " to call " + operation);
        return false;
    }
    switch (arg) {
    case Arg::None:
        return callOperation(*c, operation);
    case Arg::Name:
        return callOperation(*c, operation, caller.name);
    case Arg::Object:
        return callOperation(*c, operation, &caller);
    case Arg::Integer:
        return callOperation(*c, operation, integer);
    case Arg::Text:
        return callOperation(*c, operation, text);
    }
    return false;
}

void FieldTraits<Binding>::load(Binding& b, const nlohmann::json& j, RefResolver& refs) {
    if (j.is_null()) {
        // A null in the data clears the binding, which call then treats as unbound.
        b = Binding{};
        return;
    }
    if (!j.is_object()) detail::typeError(j, "a binding {target, component, op, arg}");
    for (auto& [key, _] : j.items())
        if (key != "target" && key != "component" && key != "op" && key != "arg")
            throw FieldError("unknown key \"" + key + "\" in a binding");
    if (!j.contains("target") || !j.contains("component") || !j.contains("op"))
        throw FieldError("a binding needs \"target\", \"component\" and \"op\"");
    b.target = detail::loadObject(j["target"], refs);
    b.component = detail::loadString(j["component"]);
    b.operation = detail::loadString(j["op"]);
    const ClassInfo* info = Registry::global().find(b.component);
    if (!info) throw FieldError("unknown component \"" + b.component + "\"");
    const OpInfo* op = info->op(b.operation);
    if (!op) throw FieldError(b.component + " has no operation \"" + b.operation + "\"");
    // An empty target passes this check, since there is no object to search; the error is only for
    // a target that lacks the component.
    bool found = false;
    if (Object* t = b.target.get())
        for (const auto& c : t->components())
            if (c->classInfo() == info) found = true;
    if (b.target && !found)
        throw FieldError("object \"" + b.target->path() + "\" has no " + b.component);

    // Reset first, so that a binding loaded again without "arg" does not keep its old kind.
    b.arg = Binding::Arg::None;
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        if (a.is_number_integer()) {
            b.arg = Binding::Arg::Integer;
            b.integer = detail::loadInt(a);
        } else if (a == "name") {
            b.arg = Binding::Arg::Name;
        } else if (a == "object") {
            b.arg = Binding::Arg::Object;
        } else if (a.is_object() && a.contains("text")) {
            b.arg = Binding::Arg::Text;
            b.text = detail::loadString(a["text"]);
        } else {
            throw FieldError(
                "\"arg\" must be \"name\", \"object\", a whole number or {\"text\": ...}");
        }
    }
    // Name has no kind of its own and falls to Text, because call passes the caller's name as a
    // string.
    const OpArgKind given = b.arg == Binding::Arg::None      ? OpArgKind::None
                            : b.arg == Binding::Arg::Integer ? OpArgKind::Integer
                            : b.arg == Binding::Arg::Object  ? OpArgKind::Object
                                                             : OpArgKind::Text;
    // An operation that takes nothing accepts a binding with any argument; one that takes an
    // integer refuses "name" and also a missing "arg".
    if (op->arg != OpArgKind::None && op->arg != given)
        throw FieldError(b.component + "." + b.operation + " takes another kind of argument");
}

} // namespace furrow
