/*
 * Meets the host calls with SDL, an OpenGL 3.3 core context, environment variables and a spawned
 * xdg-open. The state kept between calls is the list of launched process ids, which openPage()
 * first prunes and then extends. requestGlContext() only sets attributes for a context made later,
 * while glUsable() and rendererName() query the one that is current.
 */
#include "platform/host/GlApi.h"
#include "platform/host/Host.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace furrow::host {

namespace {

std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

// xdg-open hands the page to the browser and ends; collect the ones that did.
void reapChildren() {
    auto& pids = children();
    // With WNOHANG, waitpid gives 0 while the child still runs, its pid once it has ended and -1
    // on error, so anything but 0 leaves the list.
    std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

} // namespace

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    return (x && *x) || (wayland && *wayland);
}

void requestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

bool glUsable(std::string& error) {
    const int v = epoxy_gl_version();
    // epoxy packs the version as major * 10 + minor: 3.3 is 33, and 21 is reported as 2.1.
    if (v >= 33) return true;
    error = "OpenGL 3.3 is needed, the display offers " + std::to_string(v / 10) + "." +
            std::to_string(v % 10);
    return false;
}

const char* shaderHeader() {
    return "#version 330 core\n";
}

std::string rendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

bool openPage(const std::string& address, std::string& error) {
    reapChildren();
    if (!haveDisplay()) {
        error = "No display to open " + address + " on";
        return false;
    }
    // argv takes non-const pointers, hence the local strings. No shell parses the address; it
    // arrives as one argument.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself. Zero means the process was started, not that a
    // page opened.
    const int failed = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (failed != 0) {
        error = "Cannot start xdg-open for " + address + ": " + std::strerror(failed);
        return false;
    }
    children().push_back(pid);
    return true;
}

int audioBufferFrames() {
    return 1024; // about 21 ms: no underruns, little lag
}

bool canQuit() {
    return true;
}

bool choosesWindow() {
    return true;
}

bool touchFirst() {
    return false; // a touch tells, once one comes
}

int runFrames(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

bool mayWaitBetweenFrames() {
    return true;
}

// The order the C library reads them in for messages: the first one set wins.
std::string systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

void storeSaved() {}

void answerChecks(std::function<std::string(const std::string&)>) {}

} // namespace furrow::host
