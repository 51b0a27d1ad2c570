#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, resizable,
// high-DPI aware, vsync on unless told otherwise.

#include "platform/Math.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace furrow {

struct WindowSettings {
    int width = 1280; // window size in screen units
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false; // off-screen drawing (tests, benchmarks)
    std::string title = "Furrow";
};

class Window {
  public:
    // Opens the window and makes its GL context current; null with a reason
    // in error when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels (larger than the window on high-DPI screens).
    Vec2 pixelSize() const;
    // Pixels per window unit: mouse and touch positions are scaled by it.
    Vec2 pixelsPerUnit() const;

    void present();
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void setVsync(bool on);
    // The windowed size in screen units; a fullscreen window takes it when it leaves.
    void setSize(int width, int height);
    // The size in screen units (the whole screen while fullscreen).
    Vec2 size() const;

    // Whether the window has the keyboard focus; the game can pause while not.
    bool focused() const { return focused_; }
    void setFocused(bool focused);
    std::function<void(bool focused)> onFocusChanged;

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool videoStarted_ = false;
};

} // namespace furrow
