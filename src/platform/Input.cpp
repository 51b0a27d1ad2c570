/*
 * Turns key, axis, pointer and mouse changes into state that can be asked for at any time, plus
 * edges that last until endFrame. The key and mouse button setters compare the new state with the
 * held one to find an edge, and actions are answered by looking up their bound keys in the same
 * maps. Bindings start as a copy of the default table. Within a frame, input has to be fed before
 * it is read, and endFrame has to come after the readers.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace furrow {

namespace {
bool lookup(const std::map<std::string, bool>& m, const std::string& key) {
    auto it = m.find(key);
    return it != m.end() && it->second;
}
} // namespace

// A repeated press of a key already held adds no edge. A tap that goes down and up within one
// frame leaves both edges set although the key no longer reads as held, so it is not lost.
void Input::setKey(const std::string& key, bool held) {
    bool was = lookup(held_, key);
    if (held && !was) pressed_[key] = true;
    if (!held && was) released_[key] = true;
    held_[key] = held;
}

const std::map<std::string, std::vector<std::string>>& defaultBindings() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {actions::Throttle, {"up", "w"}},
        {actions::Brake, {"down", "s"}},
        {actions::SteerLeft, {"left", "a"}},
        {actions::SteerRight, {"right", "d"}},
        {actions::Handbrake, {"space", "pad_rightshoulder"}},
        {actions::Recover, {"r", "pad_y"}},
        {actions::Camera, {"c", "pad_x"}},
        {actions::Pause, {"escape", "pad_start"}},
        {actions::Screenshot, {"f12"}},
        {actions::Fullscreen, {"f11"}},
        {actions::FrameTimes, {"f3"}},
    };
    return table;
}

Input::Input() : bindings_(defaultBindings()) {}

bool isPadKey(std::string_view key) {
    return key.starts_with("pad_");
}

namespace {
KeyLabeler g_labeler = nullptr;
} // namespace

// One labeler serves the whole process; null brings back the fixed English names.
void setKeyLabeler(KeyLabeler labeler) {
    g_labeler = labeler;
}

std::string keyLabel(const std::string& key) {
    // SDL's long button names do not fit a key cap; these read the same in
    // every language.
    static const std::map<std::string, std::string, std::less<>> shortPad = {
        {"pad_leftshoulder", "Pad LB"}, {"pad_rightshoulder", "Pad RB"},
        {"pad_leftstick", "Pad L3"},    {"pad_rightstick", "Pad R3"},
        {"pad_dpup", "Pad \u2191"},     {"pad_dpdown", "Pad \u2193"},
        {"pad_dpleft", "Pad \u2190"},   {"pad_dpright", "Pad \u2192"}};
    if (auto s = shortPad.find(key); s != shortPad.end()) return s->second;
    // The length check makes sure a letter follows the prefix: "pad_a" becomes "Pad A", with index
    // 4 the first character after "Pad ".
    if (isPadKey(key) && key.size() > 4) {
        std::string out = "Pad " + key.substr(4);
        out[4] = char(std::toupper(static_cast<unsigned char>(out[4])));
        return out;
    }
    if (g_labeler)
        if (std::string named = g_labeler(key); !named.empty()) return named;
    if (key.empty()) return key;
    std::string out = key;
    out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

void Input::bind(const std::string& action, std::vector<std::string> keys) {
    bindings_[action] = std::move(keys);
    ++bindingsVersion_;
}

// Rebinding throttle from "up" and "w" to "r" takes "r" from recover, which still has "pad_y" but
// no keyboard key, and so receives "up" and "w". Rebinding throttle to "s" instead leaves brake
// with "down", so brake receives nothing.
void Input::rebind(const std::string& action, const std::string& key) {
    const bool pad = isPadKey(key);
    std::vector<std::string>& mine = bindings_[action];
    std::vector<std::string> old;
    std::erase_if(mine, [&](const std::string& k) {
        if (isPadKey(k) != pad) return false;
        // The new key stays out of the old ones, or an action that loses it below could get it
        // straight back.
        if (k != key) old.push_back(k);
        return true;
    });
    mine.push_back(key);
    for (auto& [other, keys] : bindings_) {
        if (other == action || std::erase(keys, key) == 0) continue;
        if (std::none_of(keys.begin(), keys.end(),
                         [&](const std::string& k) { return isPadKey(k) == pad; }))
            keys.insert(keys.end(), old.begin(), old.end());
    }
    ++bindingsVersion_;
}

const std::vector<std::string>& Input::boundKeys(const std::string& action) const {
    // Static, so that the reference returned for an unknown action stays valid.
    static const std::vector<std::string> none;
    auto it = bindings_.find(action);
    return it == bindings_.end() ? none : it->second;
}

bool Input::action(const std::string& action) const {
    for (const std::string& k : boundKeys(action))
        if (key(k)) return true;
    return false;
}

// Each bound key has its own edge: pressing "w" while "up" is already held counts as a new press
// of throttle.
bool Input::actionPressed(const std::string& action) const {
    for (const std::string& k : boundKeys(action))
        if (keyPressed(k)) return true;
    return false;
}

bool Input::isKeyName(std::string_view name) {
    // Built once, on the first call; the transparent comparison lets a string_view be looked up
    // without making a string.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> n = {"up",        "down",   "left",  "right",
                                                "space",     "escape", "enter", "tab",
                                                "backspace", "shift",  "ctrl",  "alt"};
        for (char c = 'a'; c <= 'z'; ++c)
            n.insert(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c)
            n.insert(std::string(1, c));
        for (int f = 1; f <= 12; ++f)
            n.insert("f" + std::to_string(f));
        // Each gamepad button, by the name the window's events give it.
        static const char* const buttons[] = {"a",
                                              "b",
                                              "x",
                                              "y",
                                              "back",
                                              "guide",
                                              "start",
                                              "leftstick",
                                              "rightstick",
                                              "leftshoulder",
                                              "rightshoulder",
                                              "dpup",
                                              "dpdown",
                                              "dpleft",
                                              "dpright",
                                              "misc1",
                                              "paddle1",
                                              "paddle2",
                                              "paddle3",
                                              "paddle4",
                                              "touchpad"};
        for (const char* button : buttons)
            n.insert(std::string("pad_") + button);
        return n;
    }();
    return names.contains(name);
}

// The keys come out in the map's name order, not in the order they were pressed.
std::vector<std::string> Input::keysPressed() const {
    std::vector<std::string> out;
    for (const auto& [key, down] : pressed_)
        if (down) out.push_back(key);
    return out;
}

bool Input::key(const std::string& key) const {
    return lookup(held_, key);
}
bool Input::keyPressed(const std::string& key) const {
    return lookup(pressed_, key);
}
bool Input::keyReleased(const std::string& key) const {
    return lookup(released_, key);
}

void Input::setAxis(const std::string& axis, float value) {
    axes_[axis] = std::clamp(value, -1.0f, 1.0f);
}

float Input::axis(const std::string& axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second;
}

// A drag also marks the pointer as held, and a release keeps its last position readable.
void Input::pushPointer(const PointerEvent& event) {
    events_.push_back(event);
    pointers_[event.pointer] = event.position;
    pointerHeld_[event.pointer] = event.kind != PointerEvent::Kind::Release;
}

bool Input::pointerHeld(int pointer) const {
    auto it = pointerHeld_.find(pointer);
    return it != pointerHeld_.end() && it->second;
}

Vec2 Input::pointerPosition(int pointer) const {
    auto it = pointers_.find(pointer);
    return it == pointers_.end() ? Vec2(0.0f) : it->second;
}

void Input::setMouseButton(int button, bool held) {
    // The arrays have three entries, so any other button number is dropped here and reads as not
    // held below.
    if (button < 0 || button > 2) return;
    if (held && !mouseHeld_[button]) mousePressed_[button] = true;
    mouseHeld_[button] = held;
}

bool Input::mouseButton(int button) const {
    return button >= 0 && button <= 2 && mouseHeld_[button];
}

bool Input::mouseButtonPressed(int button) const {
    return button >= 0 && button <= 2 && mousePressed_[button];
}

// Moves within a frame add up: 12 and then 8 pixels to the right give 2.0 on the mouse's x axis.
// These sums bypass the clamp in setAxis, so they may leave [-1, 1].
void Input::moveMouse(Vec2 position) {
    Vec2 d = position - mouse_;
    mouse_ = position;
    axes_[axes::MouseX] += d.x * mouseAxisPerPixel;
    axes_[axes::MouseY] -= d.y * mouseAxisPerPixel; // window y grows downwards
}

// Held keys, held buttons, pointer positions and the other axes carry over to the next frame. The
// mouse axes must go back to zero because moveMouse adds to them.
void Input::endFrame() {
    pressed_.clear();
    released_.clear();
    events_.clear();
    for (bool& p : mousePressed_)
        p = false;
    axes_[axes::MouseX] = 0.0f;
    axes_[axes::MouseY] = 0.0f;
    // The touches stay listed until the next setTouches, so without this a resting finger would
    // repeat its last movement every frame.
    for (Touch& t : touches_)
        t.delta = Vec2(0.0f);
}

} // namespace furrow
