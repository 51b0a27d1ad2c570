#pragma once
// GLSL sources of the renderer's programs.

#include <string>

namespace furrow::shaders {

// Instanced primitives, flat-shaded, lit by the sun and the hemisphere,
// fogged towards the sky. The fragment shader reads the sun's shadow map
// when SHADOW_TEXEL (one texel) or SHADOW_SOFT (four filtered lookups) is
// defined, and leaves everything in sunlight without either.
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
// User-interface shapes from distance fields, and text from the glyph atlas:
// one fragment shader a kind of primitive, KIND defined as its number.
extern const char* const uiVertex;
extern const char* const uiFragment;

// A source with #define lines after its version line: the variants of one program.
std::string withDefines(const char* source, const char* defines);

} // namespace furrow::shaders
