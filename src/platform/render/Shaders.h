#pragma once
// GLSL sources of the renderer's programs.

#include <string>

namespace furrow::shaders {

// Instanced primitives, flat-shaded, lit by the sun (with its shadow map)
// and the hemisphere, fogged towards the sky.
extern const char* const worldVertex;
extern const char* const worldFragment;
// Depth only, from the sun.
extern const char* const shadowVertex;
extern const char* const shadowFragment;
// The sky gradient behind everything.
extern const char* const skyVertex;
extern const std::string skyFragment;
// Camera-facing soft discs.
extern const char* const particleVertex;
extern const char* const particleFragment;
// Edge smoothing of the finished world picture.
extern const char* const smoothVertex;
extern const char* const smoothFragment;
extern const char* const quickSmoothFragment; // cheaper, a little softer
// User-interface shapes from distance fields, and text from the glyph atlas.
extern const char* const uiVertex;
extern const char* const uiFragment;

} // namespace furrow::shaders
