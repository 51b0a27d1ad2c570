#pragma once
// Player input as the game sees it, whatever fed it: the window's keyboard,
// mouse, touch and gamepad events, on-screen controls, or a script.

#include "platform/Math.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

// One pointer event: a mouse button or a finger. The orbit camera and the
// UI read this stream.
struct PointerEvent {
    enum class Kind { Press, Drag, Release };
    Kind kind = Kind::Press;
    int pointer = 0;     // 0 = mouse, 1.. = touches
    Vec2 position{0.0f}; // window pixels, origin top-left
    Vec2 delta{0.0f};    // movement since the previous event of this pointer
};

// A finger on a touch screen.
struct Touch {
    int id = 0;
    Vec2 position{0.0f}; // window pixels, origin top-left
    Vec2 delta{0.0f};    // movement since the last frame
};

// The named axes. Gamepads, the on-screen pedals, scripts and the autopilot
// feed the driving ones; the vehicle driver reads them.
namespace axes {
inline const std::string Throttle = "Throttle";
inline const std::string Steer = "Steer";
inline const std::string Brake = "Brake";
// The pointer's movement this frame (rightwards and upwards positive).
inline const std::string MouseX = "Mouse X";
inline const std::string MouseY = "Mouse Y";
} // namespace axes

// The player's actions that keys and gamepad buttons are bound to. Each
// is held while any of its keys is; the settings file can rebind them.
namespace actions {
inline const std::string Throttle = "throttle";
inline const std::string Brake = "brake"; // brakes, then backs up
inline const std::string SteerLeft = "steer_left";
inline const std::string SteerRight = "steer_right";
inline const std::string Handbrake = "handbrake";
inline const std::string Recover = "recover";
inline const std::string Camera = "camera";
inline const std::string Pause = "pause";
inline const std::string Screenshot = "screenshot";
inline const std::string Fullscreen = "fullscreen";
inline const std::string FrameTimes = "frame_times";
} // namespace actions

// Every action with the keys it has before the player changes anything.
const std::map<std::string, std::vector<std::string>>& defaultBindings();

// Whether a key name is a gamepad button ("pad_a") rather than a key.
bool isPadKey(std::string_view key);

// The name of a key as the player's keyboard shows it: the key we call
// "w" is "Z" on a French keyboard. The window layer names keys by the
// layout in use; without it (tests, headless runs) keys have a fixed
// English name. Gamepad buttons are named by the button ("Pad A").
std::string keyLabel(const std::string& key);
using KeyLabeler = std::string (*)(const std::string& key);
// The window layer's naming; it returns "" for a key it cannot name.
void setKeyLabeler(KeyLabeler labeler);

class Input {
  public:
    Input();

    // The mouse axes are the pointer's movement this frame times this factor.
    static constexpr float mouseAxisPerPixel = 0.1f;

    // Keys by name: "up", "down", "left", "right", "space", "escape", "enter",
    // "tab", "f3", ... and single letters "a" to "z".
    void setKey(const std::string& key, bool held);
    bool key(const std::string& key) const;
    bool keyPressed(const std::string& key) const;  // went down this frame
    bool keyReleased(const std::string& key) const; // went up this frame
    // Whether a key of that name exists: "f1" to "f12", "0" to "9", "a" to
    // "z", the arrows, "space", "escape", "enter", "tab", "backspace",
    // "shift", "ctrl" and "alt", and the gamepad buttons "pad_a", "pad_dpup", ...
    static bool isKeyName(std::string_view name);
    // Every key that went down this frame.
    std::vector<std::string> keysPressed() const;
    // While set, the UI leaves the keys alone: a screen waits for a key to
    // bind, and Escape or an arrow key is that key, not a move of the focus.
    bool keysTaken = false;

    // Actions (above) through the keys bound to them.
    void bind(const std::string& action, std::vector<std::string> keys);
    // Makes key the action's one key of its kind (keyboard or gamepad),
    // keeping its keys of the other kind. So that no key does two things,
    // an action that had the key loses it and, left with no key of that
    // kind, takes the keys the first action had: the two swap.
    void rebind(const std::string& action, const std::string& key);
    const std::vector<std::string>& boundKeys(const std::string& action) const;
    const std::map<std::string, std::vector<std::string>>& bindings() const { return bindings_; }
    // Goes up with every change of the bindings: what is built from them knows
    // when to build again.
    unsigned bindingsVersion() const { return bindingsVersion_; }
    bool action(const std::string& action) const;        // any of its keys held
    bool actionPressed(const std::string& action) const; // one of them went down this frame

    // Named axes (above) in [-1, 1]. A held value stays until changed.
    void setAxis(const std::string& axis, float value);
    float axis(const std::string& axis) const;

    // Pointer state and this frame's events.
    void pushPointer(const PointerEvent& event);
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }
    bool pointerHeld(int pointer = 0) const;
    Vec2 pointerPosition(int pointer = 0) const;

    // Mouse buttons: 0 primary, 1 secondary, 2 middle.
    void setMouseButton(int button, bool held);
    bool mouseButton(int button) const;
    bool mouseButtonPressed(int button) const; // went down this frame
    // Moves the mouse pointer; feeds the mouse axes for this frame.
    void moveMouse(Vec2 position);
    Vec2 mousePosition() const { return mouse_; }

    // Fingers down now, in the order they touched.
    void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    const std::vector<Touch>& touches() const { return touches_; }

    // The window's size in pixels (the main camera's screen).
    Vec2 screenSize{1280.0f, 720.0f};
    // True when the game runs on a phone: touches instead of a mouse.
    bool phone = false;
    // True while a gamepad is connected: screens name its buttons, not keys.
    bool gamepad = false;

    // Called by the engine after each frame: forgets this frame's edges and events.
    void endFrame();

  private:
    std::map<std::string, std::vector<std::string>> bindings_;
    unsigned bindingsVersion_ = 0;
    std::map<std::string, bool> held_;
    std::map<std::string, bool> pressed_;
    std::map<std::string, bool> released_;
    std::map<std::string, float> axes_;
    std::map<int, Vec2> pointers_;
    std::map<int, bool> pointerHeld_;
    std::vector<PointerEvent> events_;
    bool mouseHeld_[3] = {false, false, false};
    bool mousePressed_[3] = {false, false, false};
    Vec2 mouse_{0.0f};
    std::vector<Touch> touches_;
};

} // namespace furrow
