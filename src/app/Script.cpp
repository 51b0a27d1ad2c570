#include "app/Script.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace furrow {

namespace {

std::map<std::string, ScriptRunner::Command>& extraCommands() {
    static std::map<std::string, ScriptRunner::Command> commands;
    return commands;
}

bool parseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

std::string formatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string describe(const ScalarValue& v) {
    if (auto* d = std::get_if<double>(&v)) return formatNumber(*d);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::get<std::string>(v);
}

// Splits a line into words, remembering where each starts so that a
// command can take "the rest of the line" exactly.
struct Words {
    std::vector<std::string> words;
    std::vector<std::size_t> starts;
    std::string line;

    explicit Words(std::string text) : line(std::move(text)) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            if (i >= line.size()) break;
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
                ++j;
            starts.push_back(i);
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    std::string restFrom(std::size_t word) const {
        if (word >= words.size()) return "";
        std::string r = line.substr(starts[word]);
        while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back())))
            r.pop_back();
        return r;
    }
};

// The first live component of a class, in hierarchy order, active objects first.
Component* firstLive(Engine& engine, const ClassInfo& info) {
    Component* inactive = nullptr;
    for (Object* r : engine.allRoots()) {
        Component* found = nullptr;
        forEachInTree(*r, [&](Object& o) {
            if (found || o.destroyPending()) return;
            for (const auto& c : o.components())
                if (info.isInstance(*c)) {
                    if (o.activeInHierarchy()) {
                        found = c.get();
                        return;
                    }
                    if (!inactive) inactive = c.get();
                }
        });
        if (found) return found;
    }
    return inactive;
}

// "Class.field" with the class registered: the field and the component to read.
struct FieldRef {
    const ClassInfo* info = nullptr;
    const FieldInfo* field = nullptr;
    Component* component = nullptr;
    std::size_t index = 0;
};

std::optional<FieldRef> parseFieldRef(Engine& engine, const std::string& text, std::string& error) {
    std::size_t dot = text.find('.');
    if (dot == std::string::npos) return std::nullopt;
    const ClassInfo* info = Registry::global().find(std::string_view(text).substr(0, dot));
    if (!info) return std::nullopt;
    FieldRef ref;
    ref.info = info;
    std::string name = text.substr(dot + 1);
    if (std::size_t bracket = name.find('['); bracket != std::string::npos) {
        long long i = 0;
        if (name.back() != ']' ||
            !parseInt(name.substr(bracket + 1, name.size() - bracket - 2), i) || i < 0) {
            error = "bad index in " + text;
            return std::nullopt;
        }
        ref.index = static_cast<std::size_t>(i);
        name = name.substr(0, bracket);
    }
    ref.field = info->field(name);
    if (!ref.field) {
        error = info->name + " has no field " + name;
        return std::nullopt;
    }
    if (!ref.field->isStatic) {
        ref.component = firstLive(engine, *info);
        if (!ref.component) {
            error = "no live " + info->name;
            return std::nullopt;
        }
    }
    return ref;
}

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, double frameTime, FrameFn frame)
    : engine_(engine), frameTime_(frameTime), frame_(std::move(frame)),
      logStart_(logLines().size()) {}

void ScriptRunner::addCommand(const std::string& name, Command command) {
    extraCommands()[name] = std::move(command);
}

bool ScriptRunner::frame() {
    if (stopped_) return false;
    if (!frame_()) stopped_ = true;
    return !stopped_;
}

bool ScriptRunner::runFrames(long long count) {
    for (long long i = 0; i < count; ++i)
        if (!frame()) return false;
    return true;
}

bool ScriptRunner::runFor(double seconds) {
    return runFrames(std::llround(seconds / frameTime_));
}

Object* ScriptRunner::select(const std::string& selector, std::string& error) {
    Object* o = nullptr;
    if (selector.starts_with("tag:")) {
        o = engine_.findWithTag(selector.substr(4));
    } else if (auto ref = parseFieldRef(engine_, selector, error)) {
        if (!ref->field->objects) {
            error = ref->info->name + "." + ref->field->name + " does not refer to objects";
            return nullptr;
        }
        std::vector<Object*> objects = ref->field->objects(ref->component);
        if (ref->index >= objects.size()) {
            error = selector + " has no entry " + std::to_string(ref->index);
            return nullptr;
        }
        o = objects[ref->index];
    } else if (!error.empty()) {
        return nullptr;
    } else if (selector.find('/') != std::string::npos) {
        o = engine_.scene().find(selector);
        if (!o) o = engine_.persistentScene().find(selector);
    } else {
        o = engine_.findByName(selector);
    }
    if (!o && error.empty()) error = "no object " + selector;
    return o;
}

std::optional<std::string> ScriptRunner::check(const std::vector<std::string>& w,
                                               const std::string& rest, bool& holds) {
    holds = false;
    if (w.empty()) return "empty condition";
    const std::string& what = w[0];
    auto fail = [&](std::string expected, std::string got) -> std::optional<std::string> {
        return "expected " + expected + ", got " + got;
    };
    if (what == "active" || what == "inactive") {
        if (w.size() != 2) return what + " needs one selector";
        std::string error;
        Object* o = select(w[1], error);
        bool wantActive = what == "active";
        if (!o) return fail(w[1] + " " + what, error);
        holds = o->activeInHierarchy() == wantActive;
        return holds ? std::nullopt : fail(w[1] + " " + what, wantActive ? "inactive" : "active");
    }
    if (what == "text") {
        if (w.size() < 2) return "text needs a selector";
        std::string error;
        Object* o = select(w[1], error);
        if (!o) return fail("text \"" + rest + "\"", error);
        const Text* t = o->get<Text>();
        if (!t) return fail("text \"" + rest + "\"", w[1] + " has no text");
        holds = t->text == rest;
        return holds ? std::nullopt : fail("\"" + rest + "\"", "\"" + t->text + "\"");
    }
    if (what == "field") {
        if (w.size() < 3) return "field needs Class.field and a value";
        std::string error;
        auto ref = parseFieldRef(engine_, w[1], error);
        if (!ref) return fail(w[1] + " " + rest, error.empty() ? "no class for " + w[1] : error);
        std::optional<ScalarValue> v = ref->field->read(ref->component);
        if (!v) return w[1] + " is not a number, boolean or text";
        if (auto* d = std::get_if<double>(&*v)) {
            double want = 0;
            if (!parseDouble(rest, want)) return "not a number: " + rest;
            holds = std::abs(*d - want) <= 0.0001;
        } else if (auto* b = std::get_if<bool>(&*v)) {
            if (rest != "true" && rest != "false") return "not a boolean: " + rest;
            holds = *b == (rest == "true");
        } else {
            holds = std::get<std::string>(*v) == rest;
        }
        return holds ? std::nullopt : fail(rest, describe(*v));
    }
    if (what == "camera") {
        if (w.size() != 2) return "camera needs one selector";
        std::string error;
        Object* o = select(w[1], error);
        if (!o) return fail("camera " + w[1], error);
        const Camera* drawing = mainCamera(engine_);
        holds = drawing && &drawing->object() == o;
        return holds ? std::nullopt
                     : fail("camera " + o->path(), drawing ? drawing->object().path() : "none");
    }
    if (what == "scene") {
        if (w.size() != 2) return "scene needs a name";
        holds = engine_.scene().name() == w[1];
        return holds ? std::nullopt : fail(w[1], engine_.scene().name());
    }
    if (what == "timescale") {
        double want = 0;
        if (w.size() != 2 || !parseDouble(w[1], want)) return "timescale needs a number";
        holds = std::abs(engine_.timeScale() - want) <= 1e-9;
        return holds ? std::nullopt : fail(w[1], formatNumber(engine_.timeScale()));
    }
    if (what == "log") {
        const auto& lines = logLines();
        for (std::size_t i = logStart_; i < lines.size() && !holds; ++i)
            holds = lines[i] == rest;
        return holds ? std::nullopt : fail("log line \"" + rest + "\"", "none");
    }
    if (what == "store") {
        long long want = 0;
        if (w.size() != 3 || !parseInt(w[2], want)) return "store needs a key and a whole number";
        long long got = engine_.store().getInt(w[1]);
        holds = got == want;
        return holds ? std::nullopt : fail(w[1] + " = " + w[2], std::to_string(got));
    }
    return "unknown condition " + what;
}

std::optional<std::string> ScriptRunner::execute(const std::vector<std::string>& w,
                                                 const std::string& rest) {
    const std::string& cmd = w[0];
    auto need = [&](std::size_t n) { return w.size() == n + 1; };
    auto number = [&](const std::string& s, double& out) {
        return parseDouble(s, out) && std::isfinite(out) && out >= 0;
    };
    if (cmd == "scene") {
        if (!need(1)) return "scene needs a name";
        engine_.loadSceneNow(w[1]);
        return std::nullopt;
    }
    if (cmd == "frames") {
        long long n = 0;
        if (!need(1) || !parseInt(w[1], n) || n < 0) return "frames needs a whole number";
        runFrames(n);
        return std::nullopt;
    }
    if (cmd == "wait") {
        double s = 0;
        if (!need(1) || !number(w[1], s)) return "wait needs a number of seconds";
        runFor(s);
        return std::nullopt;
    }
    if (cmd == "until") {
        double s = 0;
        if (w.size() < 3 || !number(w.back(), s)) return "until needs a condition and seconds";
        std::vector<std::string> cond(w.begin() + 1, w.end() - 1);
        std::string condRest = rest.substr(0, rest.rfind(w.back()));
        while (!condRest.empty() && std::isspace(static_cast<unsigned char>(condRest.back())))
            condRest.pop_back();
        long long frames = std::llround(s / frameTime_);
        for (long long i = 0;; ++i) {
            bool holds = false;
            std::optional<std::string> msg = check(cond, condRest, holds);
            if (holds) return std::nullopt;
            if (i >= frames || stopped_)
                return msg ? *msg + " within " + w.back() + " s" : "condition never held";
            frame();
        }
    }
    if (cmd == "press" || cmd == "down" || cmd == "up") {
        if (!need(1)) return cmd + " needs a selector";
        // As a player's press would, it finds what the last command switched on started.
        engine_.runStarts();
        std::string error;
        Object* o = select(w[1], error);
        if (!o) return error;
        if (!o->activeInHierarchy()) return w[1] + " is not active";
        if (cmd == "press") {
            Button* b = o->get<Button>();
            if (!b) return w[1] + " has no button";
            if (!b->press()) return w[1] + " does not respond to touches";
            return std::nullopt;
        }
        PointerControl* p = o->get<PointerControl>();
        if (!p) return w[1] + " has no pointer control";
        if (cmd == "down") {
            if (!p->respondsToTouch()) return w[1] + " does not respond to touches";
            p->pointerDown();
        } else {
            p->pointerUp();
        }
        return std::nullopt;
    }
    if (cmd == "key") {
        double s = 0;
        if (!need(2) || !number(w[2], s)) return "key needs a key name and seconds";
        engine_.input().setKey(w[1], true);
        runFor(s);
        engine_.input().setKey(w[1], false);
        return std::nullopt;
    }
    if (cmd == "drive") {
        double throttle = 0, steer = 0, s = 0;
        if (!need(3) || !parseDouble(w[1], throttle) || !parseDouble(w[2], steer) ||
            !number(w[3], s) || std::abs(throttle) > 1 || std::abs(steer) > 1)
            return "drive needs THROTTLE and STEER in -1..1 and seconds";
        engine_.input().setAxis(axes::Throttle, float(throttle));
        engine_.input().setAxis(axes::Steer, float(steer));
        runFor(s);
        engine_.input().setAxis(axes::Throttle, 0.0f);
        engine_.input().setAxis(axes::Steer, 0.0f);
        return std::nullopt;
    }
    if (cmd == "store") {
        long long v = 0;
        if (w.size() != 4 || w[1] != "set" || !parseInt(w[3], v) || v < INT32_MIN || v > INT32_MAX)
            return "store needs: store set KEY VALUE (a 32-bit whole number)";
        engine_.store().setInt(w[2], static_cast<std::int32_t>(v));
        return std::nullopt;
    }
    if (cmd == "teleport") {
        if (!need(1)) return "teleport needs a selector";
        std::string error;
        Object* to = select(w[1], error);
        if (!to) return error;
        Object* player = engine_.findWithTag("Player");
        if (!player) return "no active object tagged Player";
        // One jump: the body, its velocities and a vehicle's wheels move together.
        teleport(*player, to->position(), to->rotation());
        return std::nullopt;
    }
    if (cmd == "set") {
        if (w.size() < 4 || w[1] != "field") return "set needs: set field Class.field VALUE";
        std::string error;
        auto ref = parseFieldRef(engine_, w[2], error);
        if (!ref) return error.empty() ? "no class for " + w[2] : error;
        const FieldInfo& f = *ref->field;
        if (f.isStatic || !f.load || f.holdsRefs || w[2].find('[') != std::string::npos)
            return w[2] + " cannot be set from a script";
        // The value goes through the field's own loader, as scene data would.
        nlohmann::json value = rest;
        long long whole = 0;
        double number = 0;
        if (rest == "true" || rest == "false")
            value = rest == "true";
        else if (parseInt(rest, whole))
            value = whole;
        else if (parseDouble(rest, number))
            value = number;
        struct NoRefs : RefResolver {
            Object* resolve(const std::string&) override { throw FieldError("no references"); }
        } none;
        try {
            f.load(*ref->component, value, none);
        } catch (const FieldError& e) {
            return w[2] + ": " + e.what();
        }
        return std::nullopt;
    }
    if (cmd == "expect") {
        std::vector<std::string> cond(w.begin() + 1, w.end());
        bool holds = false;
        std::optional<std::string> msg = check(cond, rest, holds);
        if (holds) return std::nullopt;
        return msg ? *msg : "condition does not hold";
    }
    auto& extra = extraCommands();
    if (auto it = extra.find(cmd); it != extra.end()) return it->second(*this, w);
    return "unknown command " + cmd;
}

int ScriptRunner::runText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // "#" at the start of a word begins a comment; inside a word it is text.
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' &&
                (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.erase(i);
                break;
            }
        Words words(line);
        if (words.words.empty()) continue;
        // The rest of the line after the fixed words of each form.
        std::size_t restWord = 1;
        const std::string& c = words.words[0];
        if (c == "expect" && words.words.size() > 1) {
            const std::string& form = words.words[1];
            restWord = (form == "text" || form == "field") ? 3 : 2;
        } else if (c == "until" && words.words.size() > 1) {
            const std::string& form = words.words[1];
            restWord = (form == "text" || form == "field") ? 3 : 2;
        } else if (c == "set") {
            restWord = 3;
        }
        std::optional<std::string> error = execute(words.words, words.restFrom(restWord));
        if (error) {
            logLine(LogLevel::error, "line " + std::to_string(number) + ": " + *error);
            return 1;
        }
        if (stopped_) return engine_.exitCode();
    }
    return 0;
}

int ScriptRunner::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        logLine(LogLevel::error, "Cannot read the script " + path);
        return 2;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return runText(s.str());
}

} // namespace furrow
