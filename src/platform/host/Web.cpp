#include "platform/host/GlApi.h"
#include "platform/host/Host.h"

#include <SDL.h>
#include <emscripten.h>

// The page (web/index.html) keeps progress in IndexedDB: it mounts the store's
// folder before the game starts and copies it back when asked.
EM_JS(void, furrowSaveProgress, (), {
    if (Module.saveProgress) Module.saveProgress();
});

// A finger, not a mouse, is the screen's main pointer.
EM_JS(int, furrowCoarsePointer, (), {
    return typeof matchMedia == "function" && matchMedia("(pointer: coarse)").matches ? 1 : 0;
});

EM_JS(int, furrowOpenPage, (const char* address),
      { return window.open(UTF8ToString(address), "_blank", "noopener") ? 1 : 0; });

// Browsers give "WebKit WebGL" as the renderer; the debug extension tells the real one.
EM_JS(char*, furrowRendererName, (), {
    var name = "";
    var gl = Module.ctx;
    if (gl) {
        var info = gl.getExtension("WEBGL_debug_renderer_info");
        name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    }
    var size = lengthBytesUTF8(name) + 1;
    var text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});

EM_JS(char*, furrowBrowserLanguage, (), {
    var name = "";
    if (typeof navigator != "undefined" && navigator.language) name = navigator.language;
    var size = lengthBytesUTF8(name) + 1;
    var text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});

namespace furrow::host {

bool haveDisplay() {
    return true;
}

void requestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

bool glUsable(std::string&) {
    return true; // the page was built for WebGL 2 only and fails earlier without it
}

const char* shaderHeader() {
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2DShadow;\n";
}

std::string rendererName() {
    char* text = furrowRendererName();
    std::string name = text;
    std::free(text);
    return name;
}

bool openPage(const std::string& address, std::string& error) {
    if (furrowOpenPage(address.c_str())) return true;
    error = "The browser did not open " + address;
    return false;
}

namespace {

struct Frames {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void browserFrame(void* data) {
    auto* frames = static_cast<Frames*>(data);
    if (frames->frame()) return;
    emscripten_cancel_main_loop();
    const int code = frames->finish();
    delete frames;
    emscripten_force_exit(code);
}

} // namespace

int audioBufferFrames() {
    return 4096; // a phone's browser fills it between frames: 85 ms, never short
}

bool canQuit() {
    return false;
}

bool choosesWindow() {
    return false;
}

bool touchFirst() {
    return furrowCoarsePointer() != 0;
}

int runFrames(std::function<bool()> frame, std::function<int()> finish) {
    // Kept until the game ends: the page outlives the call that started it.
    auto* frames = new Frames{std::move(frame), std::move(finish)};
    emscripten_set_main_loop_arg(browserFrame, frames, 0, false);
    return 0;
}

bool mayWaitBetweenFrames() {
    return false;
}

std::string systemLanguage() {
    char* text = furrowBrowserLanguage();
    std::string name = text;
    std::free(text);
    return name;
}

void storeSaved() {
    furrowSaveProgress();
}

namespace {

std::function<std::string(const std::string&)>& checks() {
    static std::function<std::string(const std::string&)> check;
    return check;
}

} // namespace

void answerChecks(std::function<std::string(const std::string&)> check) {
    checks() = std::move(check);
}

} // namespace furrow::host

// The page's Module.check(condition) lands here.
extern "C" EMSCRIPTEN_KEEPALIVE const char* furrow_check(const char* condition) {
    static std::string answer;
    const auto& check = furrow::host::checks();
    answer = check ? check(condition) : "the game is not in play";
    return answer.c_str();
}
