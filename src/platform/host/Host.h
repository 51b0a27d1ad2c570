#pragma once
// What the desktop and the browser do differently, each side in a file of
// its own (Desktop.cpp, Web.cpp) that the build picks. The game above these
// calls is the same on both.

#include <functional>
#include <string>

namespace furrow::host {

// Whether there is a screen to open a window on.
bool haveDisplay();
// Asks SDL for the GL context this side draws with; call before the window.
void requestGlContext();
// Whether the context made is one the renderer can use; error says why not.
bool glUsable(std::string& error);
// The first line of every shader: its GLSL version, and precisions where needed.
const char* shaderHeader();
// The name of the GPU or software renderer, unmasked where the browser hides it.
std::string rendererName();
// Hands an address that passed the link checks to the browser; false with
// the reason in error when it could not.
bool openPage(const std::string& address, std::string& error);
// Frames of sound handed to the device at a time.
int audioBufferFrames();
// Whether the game may end itself (an Exit button): not in a browser tab.
bool canQuit();
// Whether the player sets the window up (its size, fullscreen, vsync, the
// frame-rate cap): not in a browser tab, where the page and the browser do.
bool choosesWindow();
// Whether the screen is played by touch first: a phone's or a tablet's browser.
bool touchFirst();
// Plays frames until frame() says the game is over, then returns finish()'s
// code. The desktop loops here; the browser draws a frame at each of its
// animation frames, so this returns 0 at once and finish() runs later.
int runFrames(std::function<bool()> frame, std::function<int()> finish);
// Whether the game may sleep to keep to its frame-rate cap.
bool mayWaitBetweenFrames();
// The language the player's system is set to, as a locale name ("de_DE.UTF-8",
// "de-AT"); empty when it says none.
std::string systemLanguage();
// The store wrote its changes: where files vanish with the page, keep them.
void storeSaved();
// Lets the page ask the game in play what a script's condition finds
// (docs/scripts.md): "" when it holds, else what was found. The page's test
// and a developer at the browser's console use it; the desktop has scripts.
void answerChecks(std::function<std::string(const std::string&)> check);

} // namespace furrow::host
