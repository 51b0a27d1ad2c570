/*
 * Plays automation scripts: the text is taken line by line, each line is split into words, and the
 * first word picks a handler from a table of commands. A handler returns nothing on success, or a
 * message that ends the script and is logged with the line's number. Commands that take time play
 * frames through the function given to the runner; once that returns false no more frames are
 * played and the script ends with the engine's exit code. Conditions are judged in one place,
 * check, which expect and until share.
 */
#include "app/Script.h"

#include "app/ExitCode.h"
#include "platform/Language.h"
#include "platform/Parse.h"
#include "platform/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace furrow {

namespace {

// More frames than a day at the shortest frame time: a typo, not a plan.
constexpr long long kMostFrames = 100'000'000;

// The cast is needed because isspace is undefined for negative char values, which the bytes of
// accented letters can be.
bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c));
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

// A number of seconds for a command to run frames for.
std::optional<double> parseSeconds(const std::string& word) {
    // Both ends are accepted. With 0, wait plays no frame and until tests its condition once.
    std::optional<double> s = parseNumber(word);
    if (!s || *s < 0.0 || *s > ScriptRunner::kLongestWait) return std::nullopt;
    return s;
}

std::string secondsNeeded(const std::string& command, const std::string& word) {
    return command + " needs a number of seconds from 0 to " +
           formatNumber(ScriptRunner::kLongestWait) + ", not " + word;
}

// The first live component of a class, in hierarchy order, active objects first.
Component* firstLive(Engine& engine, const ClassInfo& info) {
    // The first match on an inactive object is kept aside while the search for an active one goes
    // on through the remaining roots; it is returned only if there is none. Objects waiting to be
    // destroyed do not count. After an active match, found turns the remaining visits in that tree
    // into no-ops.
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
    // Stays null for a static field, which is read without a component.
    Component* component = nullptr;
    // The number from "[n]", or 0 without brackets; select uses it to pick one of the objects a
    // field refers to.
    std::size_t index = 0;
};

// Has three outcomes, which callers tell apart by error, so it must be empty on entry. A reference
// is returned when all is found. Nothing with error still empty means the text is no field
// reference at all: it has no dot, or no class has that name, and select goes on to try it as a
// path or an object's name. Nothing with error set means the class exists but the field, the index
// or a live component does not.
std::optional<FieldRef> parseFieldRef(Engine& engine, const std::string& text, std::string& error) {
    std::size_t dot = text.find('.');
    if (dot == std::string::npos) return std::nullopt;
    const ClassInfo* info = Registry::global().find(std::string_view(text).substr(0, dot));
    if (!info) return std::nullopt;
    FieldRef ref;
    ref.info = info;
    std::string name = text.substr(dot + 1);
    if (std::size_t bracket = name.find('['); bracket != std::string::npos) {
        // For "wheels[2]" the bracket is at 6 and the size is 9, so 9 - 6 - 2 = 1 character, the
        // "2", is parsed. Without a closing bracket at the very end the index counts as bad.
        const std::optional<long long> i =
            name.back() == ']'
                ? parseWhole(std::string_view(name).substr(bracket + 1, name.size() - bracket - 2))
                : std::nullopt;
        if (!i || *i < 0) {
            error = "bad index in " + text;
            return std::nullopt;
        }
        ref.index = static_cast<std::size_t>(*i);
        name = name.substr(0, bracket);
    }
    ref.field = info->field(name);
    if (!ref.field) {
        error = info->name + " has no field " + name;
        return std::nullopt;
    }
    // A static field needs no instance, so it can be read while no component of the class lives.
    if (!ref.field->isStatic) {
        ref.component = firstLive(engine, *info);
        if (!ref.component) {
            error = "no live " + info->name;
            return std::nullopt;
        }
    }
    return ref;
}

// Declared ahead because addCommand uses the table, while its definition has to follow the
// handlers it lists.
std::map<std::string, ScriptCommand>& commandTable();

} // namespace

// Keeps the line and where each word starts beside the words themselves, so that text can give
// back a stretch with its inner spacing unchanged. A blank line gives no words.
ScriptLine::ScriptLine(std::string text) : line_(std::move(text)) {
    std::size_t i = 0;
    while (i < line_.size()) {
        while (i < line_.size() && isSpace(line_[i]))
            ++i;
        if (i >= line_.size()) break;
        std::size_t j = i;
        while (j < line_.size() && !isSpace(line_[j]))
            ++j;
        starts_.push_back(i);
        words_.push_back(line_.substr(i, j - i));
        i = j;
    }
}

std::string ScriptLine::text(std::size_t from, std::size_t to) const {
    // A range that is empty or starts past the last word gives an empty text, and an end past the
    // last word is cut back, so callers may ask for a rest that is not there.
    if (from >= to || from >= words_.size()) return "";
    to = std::min(to, words_.size());
    // For "text Title Big  Win" the starts are 0, 5, 11 and 16, so words 2 to 4 are cut from 11
    // with length 16 + 3 - 11 = 8: "Big  Win", with both spaces.
    return line_.substr(starts_[from], starts_[to - 1] + words_[to - 1].size() - starts_[from]);
}

ScriptRunner::ScriptRunner(Engine& engine, double frameTime, FrameFn frame)
    : engine_(engine), frameTime_(frameTime), frame_(std::move(frame)) {}

// A command with a name already in the table replaces the earlier one. The table is shared by all
// runners, not held by this one.
void ScriptRunner::addCommand(ScriptCommand command) {
    std::string name = command.name;
    commandTable()[name] = std::move(command);
}

// Plays one frame, or none once the game is over. A false from the frame function sets stopped_,
// which cuts a long wait short and tells runText to end the script after the current command.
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
    // Rounded to the nearest frame: at 1/60 s, 0.5 s is 30 frames, even if the division comes out
    // just below 30. Less than half a frame, such as 0.005 s, plays none.
    return runFrames(std::llround(seconds / frameTime_));
}

// Tries the readings of a selector in a fixed order: "tag:" and a tag, then Class.field, then a
// path if it has a slash, then a plain name. Error must be empty on entry, as text left in it
// would be taken for a failed field reference. A null result comes with error set.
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
        // The current scene goes first, so a path found in both scenes means the object there.
        if (!o) o = engine_.persistentScene().find(selector);
    } else {
        o = engine_.findByName(selector);
    }
    // A field entry that is itself null is reported here too.
    if (!o && error.empty()) error = "no object " + selector;
    return o;
}

// holds is the verdict and the returned text the reason against it, so callers look at holds
// first. A malformed condition is reported the same way, with holds false. The condition is the
// words from "from" up to but not including "to".
std::optional<std::string> ScriptRunner::check(const ScriptLine& line, std::size_t from,
                                               std::size_t to, bool& holds) {
    holds = false;
    if (from >= to) return "empty condition";
    const std::string& what = line[from];
    // Counts the words after the condition's name. In "expect active Door" from is 1 and to is 3,
    // so args is 1 and word(1) is "Door".
    const std::size_t args = to - from - 1;
    auto word = [&](std::size_t i) -> const std::string& { return line[from + i]; };
    auto restFrom = [&](std::size_t i) { return line.text(from + i, to); };
    auto fail = [&](std::string expected, std::string got) -> std::optional<std::string> {
        return "expected " + expected + ", got " + got;
    };
    if (what == "active" || what == "inactive") {
        if (args != 1) return what + " needs one selector";
        std::string error;
        Object* o = select(word(1), error);
        bool wantActive = what == "active";
        // An object that cannot be found fails both conditions: "inactive" asks for one that
        // exists and is switched off.
        if (!o) return fail(word(1) + " " + what, error);
        holds = o->activeInHierarchy() == wantActive;
        return holds ? std::nullopt
                     : fail(word(1) + " " + what, wantActive ? "inactive" : "active");
    }
    if (what == "text" || what == "shown") {
        if (args < 1) return what + " needs a selector";
        // With nothing after the selector this is empty, so "expect text Title" holds when the
        // text is empty.
        const std::string rest = restFrom(2);
        std::string error;
        Object* o = select(word(1), error);
        if (!o) return fail(what + " \"" + rest + "\"", error);
        const Text* t = o->get<Text>();
        if (!t) return fail(what + " \"" + rest + "\"", word(1) + " has no text");
        // "text" is what the content and the code wrote, "shown" what the player reads.
        const std::string& found = what == "text" ? t->text : t->shown();
        holds = found == rest;
        return holds ? std::nullopt : fail("\"" + rest + "\"", "\"" + found + "\"");
    }
    if (what == "field") {
        if (args < 2) return "field needs Class.field and a value";
        const std::string rest = restFrom(2);
        std::string error;
        auto ref = parseFieldRef(engine_, word(1), error);
        if (!ref)
            return fail(word(1) + " " + rest, error.empty() ? "no class for " + word(1) : error);
        // Gives nothing for a field that has no single number, boolean or text to compare.
        std::optional<ScalarValue> v = ref->field->read(ref->component);
        if (!v) return word(1) + " is not a number, boolean or text";
        if (auto* d = std::get_if<double>(&*v)) {
            const std::optional<double> want = parseNumber(rest);
            if (!want) return "not a finite number: " + rest;
            // The tolerance lets a decimal in the script match a float field: 0.3 stored as a
            // float reads back as about 0.300000012.
            holds = std::abs(*d - *want) <= 0.0001;
        } else if (auto* b = std::get_if<bool>(&*v)) {
            if (rest != "true" && rest != "false") return "not a boolean: " + rest;
            holds = *b == (rest == "true");
        } else {
            holds = std::get<std::string>(*v) == rest;
        }
        return holds ? std::nullopt : fail(rest, describe(*v));
    }
    if (what == "camera") {
        if (args != 1) return "camera needs one selector";
        std::string error;
        Object* o = select(word(1), error);
        if (!o) return fail("camera " + word(1), error);
        const Camera* drawing = mainCamera(engine_);
        holds = drawing && &drawing->object() == o;
        return holds ? std::nullopt
                     : fail("camera " + o->path(), drawing ? drawing->object().path() : "none");
    }
    if (what == "focus") {
        if (args != 1) return "focus needs one selector or none";
        const UiSystem* ui = engine_.system<UiSystem>();
        // Without a UI system nothing has the focus, so "focus none" holds.
        const Button* focused = ui ? ui->focused() : nullptr;
        const std::string got = focused ? focused->object().path() : "none";
        // Tested before select, so "none" is never looked up as an object's name.
        if (word(1) == "none") {
            holds = !focused;
            return holds ? std::nullopt : fail("no focus", got);
        }
        std::string error;
        Object* o = select(word(1), error);
        if (!o) return fail("focus on " + word(1), error);
        holds = focused && &focused->object() == o;
        return holds ? std::nullopt : fail("focus on " + o->path(), got);
    }
    if (what == "moved") {
        const std::optional<double> low = args == 3 ? parseNumber(word(2)) : std::nullopt;
        const std::optional<double> high = args == 3 ? parseNumber(word(3)) : std::nullopt;
        if (!low || !high) return "moved needs a selector and two distances";
        // Marks are kept under the selector as it was typed, so this condition must use the same
        // words as the mark command did.
        auto mark = marks.find(word(1));
        if (mark == marks.end()) return word(1) + " was not marked";
        std::string error;
        Object* o = select(word(1), error);
        if (!o) return fail("moved " + word(1), error);
        // The straight line from the mark to where the object is now, not the way it travelled: a
        // full circle back to the mark measures 0.
        const double metres = glm::distance(o->position(), mark->second);
        holds = metres >= *low && metres <= *high;
        return holds ? std::nullopt
                     : fail(word(2) + " to " + word(3) + " m", formatNumber(metres) + " m");
    }
    if (what == "scene") {
        if (args != 1) return "scene needs a name";
        holds = engine_.scene().name() == word(1);
        return holds ? std::nullopt : fail(word(1), engine_.scene().name());
    }
    if (what == "timescale") {
        const std::optional<double> want = args == 1 ? parseNumber(word(1)) : std::nullopt;
        if (!want) return "timescale needs a number";
        holds = std::abs(engine_.timeScale() - *want) <= 1e-9;
        return holds ? std::nullopt : fail(word(1), formatNumber(engine_.timeScale()));
    }
    if (what == "log") {
        const std::string rest = restFrom(1);
        const auto& lines = log_.lines();
        // The whole line has to match; a part of it is not enough.
        holds = std::find(lines.begin(), lines.end(), rest) != lines.end();
        return holds ? std::nullopt : fail("log line \"" + rest + "\"", "none");
    }
    if (what == "store") {
        const std::optional<long long> want = args == 2 ? parseWhole(word(2)) : std::nullopt;
        if (!want) return "store needs a key and a whole number";
        long long got = engine_.store().getInt(word(1));
        holds = got == *want;
        return holds ? std::nullopt : fail(word(1) + " = " + word(2), std::to_string(got));
    }
    return "unknown condition " + what;
}

namespace {

using Result = std::optional<std::string>;

Result sceneCommand(ScriptRunner& r, const ScriptLine& w) {
    r.engine().loadSceneNow(w[1]);
    return std::nullopt;
}

Result framesCommand(ScriptRunner& r, const ScriptLine& w) {
    const std::optional<long long> n = parseWhole(w[1]);
    if (!n || *n < 0 || *n > kMostFrames)
        return "frames needs a whole number from 0 to " + std::to_string(kMostFrames) + ", not " +
               w[1];
    // The result is ignored here and in the other timed commands: a game that ends midway is no
    // error of the command, and runText notices it afterwards.
    r.runFrames(*n);
    return std::nullopt;
}

Result waitCommand(ScriptRunner& r, const ScriptLine& w) {
    const std::optional<double> s = parseSeconds(w[1]);
    if (!s) return secondsNeeded("wait", w[1]);
    r.runFor(*s);
    return std::nullopt;
}

Result untilCommand(ScriptRunner& r, const ScriptLine& w) {
    // The last word is the time limit and the words between it and the command form the condition:
    // "until active Door 5" checks "active Door" for up to 5 seconds.
    const std::string& last = w[w.size() - 1];
    const std::optional<double> s = parseSeconds(last);
    if (!s) return secondsNeeded("until", last);
    const long long frames = std::llround(*s / r.frameTime());
    // The condition is tested before the first frame and again after each one, so 1 s at 1/60 s
    // means 60 frames and 61 tests. When the game ends during the wait, the state it ended in is
    // still tested once before giving up.
    for (long long i = 0;; ++i) {
        bool holds = false;
        Result msg = r.check(w, 1, w.size() - 1, holds);
        if (holds) return std::nullopt;
        if (i >= frames || r.stopped())
            return msg ? *msg + " within " + last + " s" : "condition never held";
        r.runFrames(1);
    }
}

// Serves press, down and up, told apart by the line's first word. Press works a button in one go;
// down and up are separate so that other commands, such as wait, can run while the control is
// held.
Result pointerCommand(ScriptRunner& r, const ScriptLine& w) {
    const std::string& cmd = w[0];
    // As a player's press would, it finds what the last command switched on started.
    r.engine().runStarts();
    std::string error;
    Object* o = r.select(w[1], error);
    if (!o) return error;
    // select can return an inactive object, for instance through a field, so this has to be asked
    // separately.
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
        // Up does not ask this, so an active control that stopped responding while it was held can
        // still be released.
        if (!p->respondsToTouch()) return w[1] + " does not respond to touches";
        p->pointerDown();
    } else {
        p->pointerUp();
    }
    return std::nullopt;
}

Result keyCommand(ScriptRunner& r, const ScriptLine& w) {
    // "up+left" holds both, as a player steers while accelerating.
    std::vector<std::string> keys;
    // For "up+left" the first pass finds the plus at 2 and takes "up"; the next starts at 3, finds
    // no other plus, uses the size 7 as the end and takes "left"; then from is 8 and the loop
    // ends. The <= gives "up+" an empty last name, for which the message quotes the whole word.
    for (std::size_t from = 0, plus = 0; from <= w[1].size(); from = plus + 1) {
        plus = std::min(w[1].find('+', from), w[1].size());
        keys.push_back(w[1].substr(from, plus - from));
        if (!Input::isKeyName(keys.back()))
            return "key: no key is named " + (keys.back().empty() ? w[1] : keys.back());
    }
    const std::optional<double> s = parseSeconds(w[2]);
    if (!s) return secondsNeeded("key", w[2]);
    // Keys go down only after each name and the time have been accepted, so a refused command
    // leaves none of them held. They are released below even if the game ended in between.
    for (const std::string& k : keys)
        r.engine().input().setKey(k, true);
    r.runFor(*s);
    for (const std::string& k : keys)
        r.engine().input().setKey(k, false);
    return std::nullopt;
}

Result driveCommand(ScriptRunner& r, const ScriptLine& w) {
    const std::optional<double> throttle = parseNumber(w[1]);
    const std::optional<double> steer = parseNumber(w[2]);
    // Checked before either axis is touched, so a refused command does not leave the vehicle
    // driving.
    if (!throttle || !steer || std::abs(*throttle) > 1 || std::abs(*steer) > 1)
        return "drive needs THROTTLE and STEER from -1 to 1, not " + w.text(1, 3);
    const std::optional<double> s = parseSeconds(w[3]);
    if (!s) return secondsNeeded("drive", w[3]);
    Input& input = r.engine().input();
    input.setAxis(axes::Throttle, float(*throttle));
    input.setAxis(axes::Steer, float(*steer));
    r.runFor(*s);
    // Both axes return to zero whether or not the whole time was played, so the next command does
    // not inherit the throttle or the steering.
    input.setAxis(axes::Throttle, 0.0f);
    input.setAxis(axes::Steer, 0.0f);
    return std::nullopt;
}

Result storeCommand(ScriptRunner& r, const ScriptLine& w) {
    const std::optional<long long> v = parseWhole(w[3]);
    // The value is read with more than 32 bits and checked before the cast, so 3000000000 is
    // refused instead of turning into another number.
    if (w[1] != "set" || !v || *v < INT32_MIN || *v > INT32_MAX)
        return "store needs: store set KEY VALUE (a 32-bit whole number)";
    r.engine().store().setInt(w[2], static_cast<std::int32_t>(*v));
    return std::nullopt;
}

Result teleportCommand(ScriptRunner& r, const ScriptLine& w) {
    std::string error;
    Object* to = r.select(w[1], error);
    if (!to) return error;
    Object* player = r.engine().findWithTag("Player");
    if (!player) return "no active object tagged Player";
    // One jump: the body, its velocities and a vehicle's wheels move together.
    teleport(*player, to->position(), to->rotation());
    return std::nullopt;
}

Result markCommand(ScriptRunner& r, const ScriptLine& w) {
    std::string error;
    Object* o = r.select(w[1], error);
    if (!o) return error;
    // Marking the same selector again replaces the earlier position.
    r.marks[w[1]] = o->position();
    return std::nullopt;
}

Result setCommand(ScriptRunner& r, const ScriptLine& w) {
    if (w[1] != "field") return "set needs: set field Class.field VALUE";
    std::string error;
    auto ref = parseFieldRef(r.engine(), w[2], error);
    // An empty error means the word was no field reference at all, which parseFieldRef leaves to
    // its caller to report.
    if (!ref) return error.empty() ? "no class for " + w[2] : error;
    const FieldInfo& f = *ref->field;
    // A static field has no component, and the load below dereferences one. Fields without a
    // loader, fields that hold references and single entries of a list are refused as well.
    if (f.isStatic || !f.load || f.holdsRefs || w[2].find('[') != std::string::npos)
        return w[2] + " cannot be set from a script";
    // The value goes through the field's own loader, as scene data would;
    // a word that is no finite number stays text, which a number field refuses.
    const std::string rest = w.rest(3);
    // The whole number is tried before the general one, so 3 reaches the loader as a JSON integer
    // and 0.5 as a floating-point number. The words true and false become booleans, and what is
    // left stays text.
    nlohmann::json value = rest;
    if (rest == "true" || rest == "false")
        value = rest == "true";
    else if (const std::optional<long long> whole = parseWhole(rest))
        value = *whole;
    else if (const std::optional<double> number = parseNumber(rest))
        value = *number;
    // The loader has to be given a resolver. This one throws, so a value that asks for an object
    // ends in the catch below as an ordinary error.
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

Result languageCommand(ScriptRunner& r, const ScriptLine& w) {
    useLanguage(r.engine().contentDir(), w[1]);
    return std::nullopt;
}

Result expectCommand(ScriptRunner& r, const ScriptLine& w) {
    bool holds = false;
    Result msg = r.check(w, 1, w.size(), holds);
    if (holds) return std::nullopt;
    return msg ? *msg : "condition does not hold";
}

// Built on first use, so addCommand can be called before any script has run. Each row gives the
// name, the fewest and most words after it, the message when that count is wrong, and the handler.
// Handlers index their words without checking because runText has compared the count first; a
// handler that reads more words needs a higher minimum here.
std::map<std::string, ScriptCommand>& commandTable() {
    constexpr std::size_t any = ScriptCommand::kAny;
    static std::map<std::string, ScriptCommand> table = [] {
        std::map<std::string, ScriptCommand> t;
        for (ScriptCommand& c : std::vector<ScriptCommand>{
                 {"scene", {1, 1}, "scene needs a name", sceneCommand},
                 {"frames", {1, 1}, "frames needs a whole number", framesCommand},
                 {"wait", {1, 1}, "wait needs a number of seconds", waitCommand},
                 {"until", {2, any}, "until needs a condition and seconds", untilCommand},
                 {"press", {1, 1}, "press needs a selector", pointerCommand},
                 {"down", {1, 1}, "down needs a selector", pointerCommand},
                 {"up", {1, 1}, "up needs a selector", pointerCommand},
                 {"key", {2, 2}, "key needs a key name and seconds", keyCommand},
                 {"drive", {3, 3}, "drive needs THROTTLE, STEER and seconds", driveCommand},
                 {"store", {3, 3}, "store needs: store set KEY VALUE", storeCommand},
                 {"teleport", {1, 1}, "teleport needs a selector", teleportCommand},
                 {"mark", {1, 1}, "mark needs a selector", markCommand},
                 {"set", {3, any}, "set needs: set field Class.field VALUE", setCommand},
                 {"expect", {1, any}, "expect needs a condition", expectCommand},
                 {"language", {1, 1}, "language needs a language code", languageCommand},
             })
            t.emplace(c.name, std::move(c));
        return t;
    }();
    return table;
}

// Reads a whole script file, which stays open no longer than that and is
// never inherited by a program the game starts.
std::optional<std::string> readScript(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // Opening a folder for reading succeeds, so the type is checked too. It is asked of the open
    // descriptor, not of the path, so the answer is about the very file that is read next.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a file";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that arrives before any byte was read interrupts the call; that is no failure,
        // so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Taken before close, which may change errno.
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

// Stops at the first line that fails, with kExitFailed. A game that ends during the script gives
// the engine's exit code, and a script played to its last line gives kExitDone.
int ScriptRunner::runText(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank lines and comments count too, so the number in a message is the one an editor
        // shows.
        ++number;
        // "#" at the start of a word begins a comment; inside a word it is text.
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == '#' && (i == 0 || isSpace(raw[i - 1]))) {
                raw.erase(i);
                break;
            }
        const ScriptLine line(raw);
        if (line.size() == 0) continue;
        auto fail = [&](const std::string& error) {
            logLine(LogLevel::error, "line " + std::to_string(number) + ": " + error);
            return kExitFailed;
        };
        const auto& table = commandTable();
        auto it = table.find(line[0]);
        if (it == table.end()) return fail("unknown command " + line[0]);
        const ScriptCommand& command = it->second;
        const std::size_t args = line.size() - 1;
        // Must come before the handler is called, which relies on this count.
        if (args < command.arity.fewest || args > command.arity.most) return fail(command.usage);
        if (Result error = command.handler(*this, line)) return fail(*error);
        // Reached only when the command succeeded. A failure in the command during which the game
        // ended is therefore reported as a failure, and no later line runs against a game that is
        // over.
        if (stopped_) return engine_.exitCode();
    }
    return kExitDone;
}

// A script that cannot be read ends with kExitCannotStart, which sets it apart from one that was
// played and failed.
int ScriptRunner::runFile(const std::string& path) {
    std::string error;
    std::optional<std::string> text = readScript(path, error);
    if (!text) {
        logLine(LogLevel::error, "Cannot read the script " + path + ": " + error);
        return kExitCannotStart;
    }
    return runText(*text);
}

} // namespace furrow
