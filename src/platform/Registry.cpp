/*
 * Turns JSON values and operation names into typed C++ data and calls, with one process-wide table
 * of component classes behind them. Classes are looked up by data name or by C++ type, and a
 * ClassInfo then yields its fields and operations by name. callOperation uses that chain to run a
 * named method on a component, logging and returning false when it cannot. The load helpers in
 * detail each check the kind of a JSON value before reading it and throw FieldError through
 * typeError or directly, so a bad value stops that load instead of giving a guess.
 */
#include "platform/Registry.h"

#include "platform/Fault.h"
#include "platform/Log.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace furrow {

// Linear search in the order describe() added the fields, so the first of two equal names wins.
// The pointer goes into the vector and holds only while no field is added.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const OpInfo& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Built on the first call, so registration works however early in start-up it happens.
Registry& Registry::global() {
    static Registry r;
    return r;
}

void Registry::insert(std::unique_ptr<ClassInfo> info) {
    // The raw pointer and the name are taken before the move below empties info; byName_ owns the
    // ClassInfo and byType_ only points at it.
    byType_[info->type] = info.get();
    std::string name = info->name;
    byName_[name] = std::move(info);
}

const ClassInfo* Registry::find(std::string_view name) const {
    // The map compares with std::less<>, so a string_view is looked up without building a
    // std::string.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type only: a component whose class merely derives from a registered one is not
// found.
const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

bool callOperation(Component& target, std::string_view operation, const OpArg& arg) {
    const ClassInfo* info = Registry::global().of(target);
    const OpInfo* op = info ? info->op(operation) : nullptr;
    if (!op) {
        logLine(LogLevel::warning,
                "No operation \"" + std::string(operation) + "\" on " +
                    (info ? info->name : std::string("an unregistered component")));
        return false;
    }
    // This check must come before the call: argValue uses std::get, which throws on another
    // alternative, and dereferences the pointer for methods taking Object&, hence the test for
    // null. An operation without a parameter accepts any argument and ignores it.
    bool fits = (op->arg == OpArgKind::None) ||
                (op->arg == OpArgKind::Text && std::holds_alternative<std::string>(arg)) ||
                (op->arg == OpArgKind::Integer && std::holds_alternative<int>(arg)) ||
                (op->arg == OpArgKind::Object && std::holds_alternative<Object*>(arg) &&
                 std::get<Object*>(arg));
    if (!fits) {
        logLine(LogLevel::warning, "Operation " + info->name + "." + std::string(operation) +
                                       " called with the wrong kind of argument");
        return false;
    }
    callInto(target, op->name.c_str(), [&] { op->call(target, arg); });
    return true;
}

namespace detail {

// Always throws, so the code after a failed check in the loaders below can rely on the value
// having the right kind.
void typeError(const nlohmann::json& j, const char* expected) {
    // A long value is cut short: the start is enough to find it in the file.
    constexpr std::size_t kShown = 80;
    std::string got = j.dump();
    if (got.size() > kShown) got = got.substr(0, kShown) + "...";
    throw FieldError(std::string("expected ") + expected + ", got " + got);
}

int loadInt(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) typeError(j, "a 32-bit whole number");
        return static_cast<int>(v);
    }
    // A float without a fraction counts as whole: 3.0 gives 3, while 3.5 falls through to the
    // error.
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (d == std::floor(d) && std::abs(d) < 2147483647.0) return static_cast<int>(d);
    }
    typeError(j, "a whole number");
}

float loadFloat(const nlohmann::json& j) {
    if (!j.is_number()) typeError(j, "a number");
    // Beyond float range the value would quietly become infinity.
    if (std::abs(j.get<double>()) > std::numeric_limits<float>::max())
        typeError(j, "a number within float range");
    return j.get<float>();
}

bool loadBool(const nlohmann::json& j) {
    if (!j.is_boolean()) typeError(j, "true or false");
    return j.get<bool>();
}

// Gives the index of the exact, case-sensitive match in names. For anything else the error lists
// every accepted name in quotes, separated by commas.
std::size_t loadName(const nlohmann::json& j, std::span<const std::string_view> names) {
    if (j.is_string())
        for (std::size_t i = 0; i < names.size(); ++i)
            if (j.get_ref<const std::string&>() == names[i]) return i;
    std::string list;
    for (std::string_view n : names)
        list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    throw FieldError("expected one of " + list + ", got " + j.dump());
}

std::string loadString(const nlohmann::json& j) {
    if (!j.is_string()) typeError(j, "a text");
    return j.get<std::string>();
}

namespace {
template <int N> glm::vec<N, float> loadVector(const nlohmann::json& j, const char* what) {
    if (!j.is_array() || j.size() != N) typeError(j, what);
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        // Checked here so that a wrong element is reported with the whole vector and its expected
        // shape; loadFloat then adds the range check.
        if (!j[i].is_number()) typeError(j, what);
        v[i] = loadFloat(j[i]);
    }
    return v;
}

// The value 0 to 15 of one hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

Vec2 loadVec2(const nlohmann::json& j) {
    return loadVector<2>(j, "[x, y]");
}
Vec3 loadVec3(const nlohmann::json& j) {
    return loadVector<3>(j, "[x, y, z]");
}

Vec4 loadColor(const nlohmann::json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            Vec4 c(1.0f);
            bool ok = true;
            // Each step reads the two digits after offset i into channel i / 2, so "#ff8000" gives
            // 1, 128/255 and 0. Alpha keeps its starting 1 unless the text has nine characters.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[static_cast<int>(i / 2)] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) return c;
        }
        typeError(j, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    // Array components are taken as they stand, without division by 255; three of them get alpha
    // 1.
    if (j.is_array() && j.size() == 3) return Vec4(loadVector<3>(j, "[r, g, b]"), 1.0f);
    return loadVector<4>(j, "a colour [r, g, b, a]");
}

Quat loadRotation(const nlohmann::json& j) {
    return eulerDegrees(loadVector<3>(j, "angles [x, y, z] in degrees"));
}

// Null means no object; a text is handed to the resolver as a path, and any other kind is an
// error.
Object* loadObject(const nlohmann::json& j, RefResolver& refs) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) typeError(j, "an object path");
    return refs.resolve(j.get<std::string>());
}

std::size_t arraySize(const nlohmann::json& j) {
    if (!j.is_array()) typeError(j, "a list");
    return j.size();
}

// Does no check of its own: i must be below what arraySize gave for the same value.
const nlohmann::json& arrayItem(const nlohmann::json& j, std::size_t i) {
    return j[i];
}

} // namespace detail

} // namespace furrow
