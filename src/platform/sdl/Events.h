#pragma once
// The window's event pump: SDL's keyboard, mouse, touch and gamepad events
// become the engine's Input (keys by name, mouse buttons and motion, the
// pointer event stream, touches, the driving axes), and the window's own
// requests (quit, fullscreen, screenshot, overlay) go to the game loop.

#include "platform/Input.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace furrow {

class Window;

struct WindowRequests {
    bool quit = false;             // the window was closed
    bool toggleFullscreen = false; // F11
    bool screenshot = false;       // F12
    bool toggleOverlay = false;    // F3
    bool resized = false;          // the window changed size
};

// The player's own gamepad mappings (SDL's controller database format),
// furrow/gamecontrollerdb.txt in the config folder.
std::filesystem::path gamepadMappingsFile();
// Adds the mappings of that file when it exists: how many, -1 when it cannot
// be read. The pump loads gamepadMappingsFile() when it starts.
int loadGamepadMappings(const std::filesystem::path& file);

class EventPump {
  public:
    // Starts SDL's game controller support and opens the first gamepad.
    EventPump(Window& window, Input& input);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Takes every waiting event; call once before each frame.
    WindowRequests poll();
    // Feeds one event (the loop above, and tests with made-up events).
    void handle(const SDL_Event& event, WindowRequests& requests);

    // The name our Input gives a key (SDL scancode and keycode), or "" when
    // unnamed. Letters and digits are named by their place on a US keyboard.
    static std::string keyName(std::int32_t sdlScancode, std::int32_t sdlKeycode);

  private:
    void setKey(const std::string& name, bool held);
    void releaseEverything();
    void openGamepad(int deviceIndex);
    int freePointerId() const;

    Window& window_;
    Input& input_;
    std::set<std::string> heldKeys_;
    bool primaryHeld_ = false;
    Vec2 lastMouse_{0.0f};
    std::map<std::int64_t, int> fingers_; // SDL finger id -> our pointer id
    std::vector<Touch> touches_;
    _SDL_GameController* gamepad_ = nullptr;
    bool controllersStarted_ = false;
};

} // namespace furrow
