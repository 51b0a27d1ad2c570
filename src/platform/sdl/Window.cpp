/*
 * Opens an SDL window with an OpenGL context and reports its size in pixels and in screen units.
 * Opening runs in a fixed order: video driver, GL attributes, window, context, then a check that
 * GL is usable. Each stage records what it acquired in the Window object, so a failed stage can
 * return null and leave the cleanup to the destructor. The fullscreen and focus setters keep a
 * flag and ignore calls that would not change it.
 */
#include "platform/sdl/Window.h"

#include "platform/host/Host.h"

#include <SDL.h>

namespace furrow {

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<Window> w(new Window());
    const bool display = host::haveDisplay();
    const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!display && !driverChosen) {
        if (!settings.hidden) {
            error = "cannot open a window: there is no display";
            return nullptr;
        }
        // SDL picks its video driver during initialisation, so this hint has to come before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // The game handles SIGINT and SIGTERM itself, the same way as headless.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // From here the destructor shuts video down, including on the early returns below.
    w->videoStarted_ = true;
    // Without a display SDL falls back to drawing off-screen: fine for hidden
    // windows (tests, screenshots), never for a window meant to be played in,
    // unless the player picked that driver.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !settings.hidden && !driverChosen) {
        error = "cannot open a window: there is no display";
        return nullptr;
    }

    host::requestGlContext();
    // SDL reads GL attributes when it creates the window and context; set later, they would not
    // affect this window.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A picture to smooth or multisample is drawn off-screen and copied to
    // the window; one without is drawn in the window itself, with its depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Needs the context made current by SDL_GL_CreateContext.
    if (!host::glUsable(error)) return nullptr;
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    w->fullscreen_ = settings.fullscreen;
    return w;
}

// Runs for half-opened windows too, hence the checks. The context goes before its window, and both
// before the video subsystem.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::pixelSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

Vec2 Window::pixelsPerUnit() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    Vec2 pixels = pixelSize();
    // A drawable 2560 pixels wide on a window of 1280 units gives 2. A zero dimension gives 1
    // instead of dividing by zero.
    return Vec2(w > 0 ? pixels.x / float(w) : 1.0f, h > 0 ? pixels.y / float(h) : 1.0f);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setVsync(bool on) {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::setSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    if (!fullscreen_)
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

Vec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Vec2(float(w), float(h));
}

void Window::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    // The flag is already updated, so a callback that reads focused() sees the new state.
    if (onFocusChanged) onFocusChanged(focused);
}

} // namespace furrow
