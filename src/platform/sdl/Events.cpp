/*
 * Drains SDL's event queue and turns it into the names, positions and pointer events that Input
 * works with. Each poll clears the touches' movement, hands the waiting events to handle one by
 * one and then passes the touches on; wishes that concern the window or program go back to the
 * caller as WindowRequests. Held keys, the left button and fingers are remembered here, so that
 * losing the focus can release them. The mouse is pointer 0 and fingers count from 1. The open
 * gamepad is shared with vibrate through g_rumblePad.
 */
#include "platform/sdl/Events.h"

#include "platform/Log.h"
#include "platform/UserDirs.h"
#include "platform/host/Host.h"
#include "platform/sdl/Haptics.h"
#include "platform/sdl/Window.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace furrow {

namespace {

// The gamepad that vibrate() rumbles; set while a pump holds one open.
SDL_GameController* g_rumblePad = nullptr;

constexpr float kStickDeadZone = 0.15f;

// The rest of the range is stretched so that the value rises from 0 at the edge of the dead zone
// instead of jumping to 0.15: half way gives (0.5 - 0.15) / 0.85 = 0.41. The clamp is for -32768,
// which would come out just below -1.
float stick(Sint16 raw) {
    float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    float magnitude = std::abs(v);
    if (magnitude < kStickDeadZone) return 0.0f;
    return std::copysign((magnitude - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

float trigger(Sint16 raw) {
    return std::clamp(float(raw) / 32767.0f, 0.0f, 1.0f);
}

// Gamepad buttons that work the menus as the keyboard does.
const char* buttonKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return "enter";
    case SDL_CONTROLLER_BUTTON_B:
        return "escape";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "right";
    default:
        return nullptr;
    }
}

// Numbers the buttons 0 left, 1 right, 2 middle, unlike SDL, which puts the middle before the
// right. Other buttons give -1 and are ignored.
int mouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

std::filesystem::path gamepadMappingsFile() {
    std::filesystem::path config = configHome();
    // An empty path stays empty; appending to it would name a file under the working directory.
    return config.empty() ? config : config / "furrow" / "gamecontrollerdb.txt";
}

// Gives the number of mappings added, 0 when there is no file and -1 when it can't be read. With
// ec passed, exists reports trouble as false instead of throwing.
int loadGamepadMappings(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0) {
        logLine(LogLevel::warning,
                "Gamepad mappings in " + file.string() + " could not be read: " + SDL_GetError());
        return -1;
    }
    logLine(LogLevel::info,
            "Gamepad mappings: " + std::to_string(added) + " from " + file.string());
    return added;
}

void vibrate(float seconds) {
    if (!g_rumblePad || seconds <= 0.0f) return;
    // SDL takes milliseconds, so 0.25 seconds becomes 250; a new rumble replaces one still
    // running.
    SDL_GameControllerRumble(g_rumblePad, 0xa000, 0xd000, Uint32(std::lround(seconds * 1000.0f)));
}

std::string EventPump::keyName(std::int32_t scancode, std::int32_t key) {
    // Letters and digits go by where they sit, so W, A, S and D are the same
    // four keys on every layout; the rest go by what they are.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return std::string(1, char('a' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return std::string(1, char('1' + (scancode - SDL_SCANCODE_1)));
    if (scancode == SDL_SCANCODE_0) return "0";
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(key - SDLK_F1 + 1);
    switch (key) {
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_SPACE:
        return "space";
    case SDLK_ESCAPE:
        return "escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "enter";
    case SDLK_TAB:
        return "tab";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return "shift";
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return "ctrl";
    case SDLK_LALT:
    case SDLK_RALT:
        return "alt";
    default:
        return "";
    }
}

namespace {

// The scancode of one of our key names; the reverse of keyName.
SDL_Scancode scancodeOf(const std::string& key) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        return SDL_Scancode(SDL_SCANCODE_A + (key[0] - 'a'));
    if (key == "0") return SDL_SCANCODE_0;
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9')
        return SDL_Scancode(SDL_SCANCODE_1 + (key[0] - '1'));
    // stoi throws when the text doesn't start with a number, so isKeyName has to accept the name
    // first. f5 gives SDL_SCANCODE_F1 + 5 - 1.
    if (key.size() >= 2 && key[0] == 'f' && Input::isKeyName(key))
        return SDL_Scancode(SDL_SCANCODE_F1 + std::stoi(key.substr(1)) - 1);
    static const std::pair<const char*, SDL_Scancode> named[] = {
        {"up", SDL_SCANCODE_UP},
        {"down", SDL_SCANCODE_DOWN},
        {"left", SDL_SCANCODE_LEFT},
        {"right", SDL_SCANCODE_RIGHT},
        {"space", SDL_SCANCODE_SPACE},
        {"escape", SDL_SCANCODE_ESCAPE},
        {"enter", SDL_SCANCODE_RETURN},
        {"tab", SDL_SCANCODE_TAB},
        {"backspace", SDL_SCANCODE_BACKSPACE},
        {"shift", SDL_SCANCODE_LSHIFT},
        {"ctrl", SDL_SCANCODE_LCTRL},
        {"alt", SDL_SCANCODE_LALT},
    };
    for (const auto& [name, code] : named)
        if (key == name) return code;
    return SDL_SCANCODE_UNKNOWN;
}

// A key as the keyboard layout in use names it: where the US "w" sits, a
// French keyboard has "Z".
std::string layoutKeyName(const std::string& key) {
    const SDL_Scancode code = scancodeOf(key);
    // Gamepad names such as pad_a have no key on the keyboard, so they get no label here.
    if (code == SDL_SCANCODE_UNKNOWN) return "";
    return SDL_GetKeyName(SDL_GetKeyFromScancode(code));
}

} // namespace

EventPump::EventPump(Window& window, Input& input) : window_(window), input_(input) {
    setKeyLabeler(layoutKeyName);
    // Failure just means playing without a gamepad. controllersStarted_ records success, so that
    // the destructor shuts down only what was started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        controllersStarted_ = true;
        // Mappings go in before the search, since SDL_IsGameController accepts just the devices it
        // has a mapping for.
        loadGamepadMappings(gamepadMappingsFile());
        for (int i = 0; i < SDL_NumJoysticks() && !gamepad_; ++i)
            openGamepad(i);
    } else {
        logLine(LogLevel::info, std::string("No gamepad support: ") + SDL_GetError());
    }
    input_.screenSize = window_.pixelSize();
    // A phone plays by touch from its first frame, before any finger is down.
    input_.phone = host::touchFirst();
}

EventPump::~EventPump() {
    setKeyLabeler(nullptr);
    if (gamepad_) {
        // The pad is closed before its subsystem shuts down, and g_rumblePad is cleared first so
        // that vibrate never gets a closed handle.
        if (g_rumblePad == gamepad_) g_rumblePad = nullptr;
        SDL_GameControllerClose(gamepad_);
    }
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Keeps the first usable pad and ignores others until it is unplugged. deviceIndex is a place in
// SDL's current list, not the lasting instance id that a removal event carries.
void EventPump::openGamepad(int deviceIndex) {
    if (gamepad_ || !SDL_IsGameController(deviceIndex)) return;
    gamepad_ = SDL_GameControllerOpen(deviceIndex);
    if (!gamepad_) return;
    g_rumblePad = gamepad_;
    input_.gamepad = true;
    const char* name = SDL_GameControllerName(gamepad_);
    logLine(LogLevel::info, std::string("Gamepad: ") + (name ? name : "unnamed"));
}

void EventPump::setKey(const std::string& name, bool held) {
    if (name.empty()) return;
    if (held)
        heldKeys_.insert(name);
    else
        heldKeys_.erase(name);
    input_.setKey(name, held);
}

// Losing the focus lets go of everything, so that nothing stays held down
// while the player is elsewhere.
void EventPump::releaseEverything() {
    // Loops over a copy, because setKey erases from heldKeys_ and would invalidate the loop's
    // iterator.
    for (const std::string& key : std::set<std::string>(heldKeys_))
        setKey(key, false);
    for (int b = 0; b < 3; ++b)
        input_.setMouseButton(b, false);
    if (primaryHeld_) {
        input_.pushPointer(PointerEvent{PointerEvent::Kind::Release, 0, lastMouse_, Vec2(0.0f)});
        primaryHeld_ = false;
    }
    for (const Touch& t : touches_)
        input_.pushPointer(PointerEvent{PointerEvent::Kind::Release, t.id, t.position, Vec2(0.0f)});
    touches_.clear();
    // With the fingers forgotten, later movement or lifting of one that is still on the screen
    // finds no entry and is dropped.
    fingers_.clear();
    input_.setTouches(touches_);
}

// Picks the lowest number not in use: with 1, 2 and 3 down, lifting 2 lets the next finger take 2.
int EventPump::freePointerId() const {
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const auto& f) { return f.second == id; }))
        ++id;
    return id;
}

WindowRequests EventPump::poll() {
    WindowRequests requests;
    // Movement adds up over one poll, so what the last poll gathered has to go first.
    for (Touch& t : touches_)
        t.delta = Vec2(0.0f);
    input_.screenSize = window_.pixelSize();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event, requests);
    // Needed even when no event came, so that Input sees a resting finger's movement as 0.
    input_.setTouches(touches_);
    return requests;
}

void EventPump::handle(const SDL_Event& e, WindowRequests& requests) {
    // Mouse events count in window units, which can be larger than pixels: at a scale of 2, (100,
    // 50) is pixel (200, 100).
    const Vec2 scale = window_.pixelsPerUnit();
    switch (e.type) {
    case SDL_QUIT:
        requests.quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) window_.setFocused(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            window_.setFocused(false);
            releaseEverything();
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            input_.screenSize = window_.pixelSize();
            requests.resized = true;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // A held key repeats its down event; letting those through would switch fullscreen back
        // and forth.
        if (down && e.key.repeat) break;
        const std::string name = keyName(e.key.keysym.scancode, e.key.keysym.sym);
        setKey(name, down);
        auto goesDownFor = [&](const std::string& action) {
            const std::vector<std::string>& keys = input_.boundKeys(action);
            return down && std::find(keys.begin(), keys.end(), name) != keys.end();
        };
        if (goesDownFor(actions::Fullscreen)) requests.toggleFullscreen = true;
        if (goesDownFor(actions::Screenshot)) requests.screenshot = true;
        if (goesDownFor(actions::FrameTimes)) requests.toggleOverlay = true;
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // fingers come as touches
        Vec2 position = Vec2(float(e.motion.x), float(e.motion.y)) * scale;
        Vec2 delta = position - lastMouse_;
        lastMouse_ = position;
        input_.moveMouse(position);
        if (primaryHeld_)
            input_.pushPointer(PointerEvent{PointerEvent::Kind::Drag, 0, position, delta});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = mouseButton(e.button.button);
        if (button < 0) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vec2 position = Vec2(float(e.button.x), float(e.button.y)) * scale;
        // A click can arrive at a place no motion event told of, so Input's mouse moves there
        // before the button changes.
        if (position != lastMouse_) {
            lastMouse_ = position;
            input_.moveMouse(position);
        }
        // A real click ends touch play and a finger starts it again; moving the mouse alone
        // changes nothing.
        input_.phone = false;
        input_.setMouseButton(button, down);
        // Skips a change already reported, such as the button coming up after the loss of focus
        // sent its Release.
        if (button == 0 && down != primaryHeld_) {
            primaryHeld_ = down;
            input_.pushPointer(
                PointerEvent{down ? PointerEvent::Kind::Press : PointerEvent::Kind::Release, 0,
                             position, Vec2(0.0f)});
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions come as fractions of the window.
        const Vec2 size = window_.pixelSize();
        const Vec2 position(e.tfinger.x * size.x, e.tfinger.y * size.y);
        const Vec2 delta(e.tfinger.dx * size.x, e.tfinger.dy * size.y);
        const std::int64_t finger = std::int64_t(e.tfinger.fingerId);
        input_.phone = true;
        if (e.type == SDL_FINGERDOWN) {
            if (fingers_.count(finger)) break;
            const int id = freePointerId();
            fingers_[finger] = id;
            touches_.push_back(Touch{id, position, Vec2(0.0f)});
            input_.pushPointer(PointerEvent{PointerEvent::Kind::Press, id, position, Vec2(0.0f)});
            input_.setTouches(touches_);
            break;
        }
        auto it = fingers_.find(finger);
        if (it == fingers_.end()) break;
        // Copied now, because the entry is erased below before the Release is sent.
        const int id = it->second;
        auto touch = std::find_if(touches_.begin(), touches_.end(),
                                  [&](const Touch& t) { return t.id == id; });
        if (e.type == SDL_FINGERMOTION) {
            if (touch != touches_.end()) {
                touch->position = position;
                // Several moves can arrive in one poll: 3 pixels and then 4 make 7, while each
                // Drag event carries its own step.
                touch->delta += delta;
            }
            input_.pushPointer(PointerEvent{PointerEvent::Kind::Drag, id, position, delta});
        } else {
            if (touch != touches_.end()) touches_.erase(touch);
            fingers_.erase(it);
            input_.pushPointer(PointerEvent{PointerEvent::Kind::Release, id, position, Vec2(0.0f)});
        }
        input_.setTouches(touches_);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openGamepad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The event's which is an instance id here, though it was a device index on adding, so it
        // is compared with the id of the open pad.
        if (gamepad_ &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_)) == e.cdevice.which) {
            if (g_rumblePad == gamepad_) g_rumblePad = nullptr;
            SDL_GameControllerClose(gamepad_);
            gamepad_ = nullptr;
            input_.gamepad = false;
            // No more axis events come from a pad that is gone, so a pressed trigger would
            // otherwise stay pressed.
            input_.setAxis(axes::Steer, 0.0f);
            input_.setAxis(axes::Throttle, 0.0f);
            input_.setAxis(axes::Brake, 0.0f);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            input_.setAxis(axes::Steer, stick(e.caxis.value));
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            input_.setAxis(axes::Throttle, trigger(e.caxis.value));
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
            input_.setAxis(axes::Brake, trigger(e.caxis.value));
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Every button has a key name of its own ("pad_a", "pad_y", ...) that
        // actions can be bound to; some also work the menus as keys do.
        const auto button = SDL_GameControllerButton(e.cbutton.button);
        if (const char* name = SDL_GameControllerGetStringForButton(button))
            setKey(std::string("pad_") + name, down);
        // The A button thus sets pad_a and enter together; a button without a menu key gives null
        // and stops at its pad name.
        if (const char* key = buttonKey(e.cbutton.button)) setKey(key, down);
    } break;
    default:
        break;
    }
}

} // namespace furrow
