#pragma once
// What the desktop and the browser do differently, each side in a file of
// its own (Desktop.cpp, Web.cpp) that the build picks. The game above these
// calls is the same on both.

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
// The store wrote its changes: where files vanish with the page, keep them.
void storeSaved();

} // namespace furrow::host
