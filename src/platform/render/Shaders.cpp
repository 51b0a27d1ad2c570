/*
 * Holds the GLSL text of the renderer's programs as constants and makes no GL calls itself. Each
 * vertex source meets its fragment source through equally named in and out variables, while the
 * attribute locations must match the vertex arrays that the drawing code sets up. Sources with
 * variants test SHADOW_TEXEL, SHADOW_SOFT or KIND, and withDefines puts those macros into a copy
 * of the text. Namespace-scope constants are private to their source file by default; the extern
 * declarations in the included header are what let other files link to these.
 */
#include "platform/render/Shaders.h"

namespace furrow::shaders {

// The sky's colour in a direction: shared by the sky itself and by the fog,
// so that far things fade into the sky behind them.
namespace {
const char* const kSky = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
vec3 skyColor(vec3 dir) {
    float h = dir.y;
    if (h >= 0.0) return mix(uSkyHorizon, uSkyTop, sqrt(h));
    return mix(uSkyHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
}
)";
} // namespace

// Faces are flat, so their lighting is worked out at the corners of each
// face and handed on unchanged: a pixel only picks its colour, looks up the
// shadow and fades into the fog, which is what a software renderer can afford.
const char* const worldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iColor2;
layout(location = 7) in vec4 iParams; // tiles across x and z, glow, receives shadows
layout(location = 8) in vec3 aNormal; // of the face, in the part's space
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;      // linear
uniform vec3 uAmbientSky;    // linear, light from above
uniform vec3 uAmbientGround; // linear, light from below
uniform mat4 uShadowMatrix;
uniform vec2 uShadowTexel; // world units across a texel, and 1 / texels along a side
uniform float uShadowStrength;
out vec3 vRelative;
out vec2 vTile;
out vec3 vShadow;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec3 vLit;    // display values in full sun
flat out vec3 vShaded; // and in the sun's shadow
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vRelative = world.xyz - uCameraPosition;
    // Normals turn by the cofactors of the placement, which keep them
    // square to the face under any scale.
    mat3 m = mat3(model);
    vec3 n = normalize(mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal);
    if (dot(n, vRelative) > 0.0) n = -n;
    float ndl = max(dot(n, -uSunDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 sun = uSunColor * ndl;
    float darkening = (iParams.w > 0.5 && ndl > 0.0) ? uShadowStrength : 0.0;
    // Lit in linear light (gamma 2), shown back in display values.
    vLit = sqrt(mix(ambient + sun, vec3(1.5625), iParams.z));
    vShaded = sqrt(mix(ambient + sun * (1.0 - darkening), vec3(1.5625), iParams.z));
    // Shadow lookups from a little out along the face's normal, more where
    // the sun grazes it: the face never shades itself (no acne, no stripes).
    float push = uShadowTexel.x * (0.75 + 2.0 * (1.0 - ndl));
    vShadow = (uShadowMatrix * (world + vec4(n * push, 0.0))).xyz;
    vTile = (aPosition.xz + 0.5) * iParams.xy;
    vColor = iColor;
    vColor2 = iColor2;
    gl_Position = uViewProjection * world;
}
)";

// sunShadow returns 1 for full sun and 0 for full shadow, and main mixes the two flat light values
// by it. Points outside the map count as lit; that test also keeps texelFetch in range, as it
// ignores the wrap mode. In the one-texel variant uShadowTexel.y = 1/1024 turns p.x = 0.5 into
// column 512, and step gives 1 when the stored depth is not nearer than p.z. The checker takes the
// second colour where the tile indices add up to an odd number: tile (2, 1) gives 3, so 1. A
// vColor2.a of 0 leaves the part plain.
const char* const worldFragment = R"(#version 330 core
in vec3 vRelative;
in vec2 vTile;
in vec3 vShadow;
flat in vec4 vColor;
flat in vec4 vColor2;
flat in vec3 vLit;
flat in vec3 vShaded;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, end
#if defined(SHADOW_TEXEL)
uniform highp sampler2D uShadowMap;
#elif defined(SHADOW_SOFT)
uniform sampler2DShadow uShadowMap;
#endif
uniform vec2 uShadowTexel;
out vec4 fragColor;
float sunShadow() {
#if defined(SHADOW_TEXEL) || defined(SHADOW_SOFT)
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#endif
#if defined(SHADOW_TEXEL)
    // One texel, compared here: a software renderer reads it for a fraction
    // of what a filtered lookup costs.
    return step(p.z, texelFetch(uShadowMap, ivec2(p.xy / uShadowTexel.y), 0).r);
#elif defined(SHADOW_SOFT)
    // Each lookup's linear compare filters four texels; four of them at the
    // corners of a texel smooth the edge over three.
    float d = 0.5 * uShadowTexel.y;
    return 0.25 * (texture(uShadowMap, p + vec3(-d, -d, 0.0)) +
                   texture(uShadowMap, p + vec3(d, -d, 0.0)) +
                   texture(uShadowMap, p + vec3(-d, d, 0.0)) +
                   texture(uShadowMap, p + vec3(d, d, 0.0)));
#else
    return 1.0;
#endif
}
void main() {
    vec2 t = floor(vTile);
    float odd = step(1.0, mod(t.x + t.y, 2.0));
    vec3 base = mix(vColor.rgb, vColor2.rgb, vColor2.a * odd);
    vec3 light = mix(vShaded, vLit, sunShadow());
    float fog = clamp((dot(vRelative, vRelative) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(base * light, uFogColor, fog), vColor.a);
}
)";

// Places instances by the same four matrix columns, at the same locations 0 to 4, as worldVertex.
// The two have to agree: ShadowMap derives the lookup matrix from this uLightViewProjection by
// mapping -1..1 to 0..1, so a part placed differently here would cast its shadow from the wrong
// spot.
const char* const shadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) *
                  vec4(aPosition, 1.0);
}
)";

// Nothing to compute: the rasteriser writes the depth by itself, and the shadow framebuffer has no
// colour attachment to receive an output.
const char* const shadowFragment = R"(#version 330 core
void main() {}
)";

// Draws one triangle from gl_VertexID alone, without vertex attributes. Vertices 0, 1 and 2 land
// at (-1, -1), (3, -1) and (-1, 3), which covers the whole screen with no diagonal seam. The ray
// runs from the near plane to the far plane, so it also holds for an orthographic view, where rays
// do not start at one point. With z = w the depth comes out as 1 under the default depth range, so
// against a buffer cleared to 1 the depth test has to accept equal values.
const char* const skyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The view ray through this corner; rays vary linearly across the screen.
    vec4 a = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    // On the far plane: drawn after the world, only where nothing else is.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Joined at start-up from three pieces, with kSky before main because GLSL wants functions
// declared before they are called. The first piece is wrapped in std::string since two character
// pointers cannot be added. As this is built at run time, a static initialiser in another source
// file must not read it. In main the ray is normalised again because interpolation changes its
// length. The glow, t32 * t16, falls to half about 9.7 degrees from the sun, and the disc's 1024th
// power at about 2.1 degrees.
const std::string skyFragment = std::string(R"(#version 330 core
in vec3 vRay;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
)") + kSky + R"(
void main() {
    vec3 dir = normalize(vRay);
    float toSun = max(dot(dir, -uSunDirection), 0.0);
    // Powers by squaring: a wide glow (48) and the disc (1024).
    float t2 = toSun * toSun, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8, t32 = t16 * t16;
    float t64 = t32 * t32, t128 = t64 * t64, t256 = t128 * t128, t512 = t256 * t256;
    float t1024 = t512 * t512;
    vec3 color = skyColor(dir) + uSunColor * (0.18 * t32 * t16 + 0.6 * t1024);
    fragColor = vec4(color, 1.0);
}
)";

// Spreads each particle's quad along the camera's right and up vectors, so it faces the viewer.
// With corners at -1 and 1 the half factor makes iPlace.w the full width in world units, provided
// both vectors have unit length. Fog lowers the alpha instead of tinting the colour: with uFog =
// (50, 150), a corner 100 away keeps half its alpha. The lower limit of 0.001 avoids a division by
// zero when start and end coincide.
const char* const particleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPlace; // world position, size
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec2 uFog;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = iPlace.xyz + (aCorner.x * uCameraRight + aCorner.y * uCameraUp) * (0.5 * iPlace.w);
    float fog = clamp((length(world - uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001),
                      0.0, 1.0);
    vCorner = aCorner;
    vColor = vec4(iColor.rgb, iColor.a * (1.0 - fog));
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The alpha follows a smoothstep from the rim to the centre: halfway out, edge is 0.5 and a is
// 0.25 * 2 = 0.5. The quad's corners lie farther than 1 from the centre, so they clamp to 0 and
// are discarded.
const char* const particleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = clamp(1.0 - length(vCorner), 0.0, 1.0);
    float a = edge * edge * (3.0 - 2.0 * edge);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Converts window pixels to clip space and flips y, because pixels count downwards: on an 800 by
// 600 screen (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1). The shape values are flat, so
// all vertices of a primitive must carry the same ones. vX keeps the window x for the fill clip,
// since vLocal is relative to the primitive or holds atlas coordinates.
const char* const uiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition; // window pixels, origin top-left
layout(location = 1) in vec2 aLocal;    // pixels from the primitive's centre, or atlas uv
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShapeA;   // kind, p0, p1, p2
layout(location = 4) in vec4 aShapeB;   // p3 .. p6
layout(location = 5) in vec2 aShapeC;   // p7, clip x
uniform vec2 uScreen;
out vec2 vLocal;
out float vX;
flat out vec4 vColor;
flat out vec4 vA;
flat out vec4 vB;
flat out vec2 vC;
void main() {
    vLocal = aLocal;
    vX = aPosition.x;
    vColor = aColor;
    vA = aShapeA;
    vB = aShapeB;
    vC = aShapeC;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                       0.0, 1.0);
}
)";

// Except for glyphs, d is a signed distance in pixels, negative inside, and 0.5 - d spreads the
// edge over one pixel: half coverage at d = 0, full at d = -0.5. Local y points down, so up is (0,
// -1) in all the angles. An arc without thickness is a filled disc; otherwise its opening is
// centred on up and its ends are round. polygon takes the largest distance to its edges, which
// suits convex outlines only; either winding works, and a repeated corner makes a triangle because
// edges of no length are skipped. star folds every point onto half a sector and measures one edge.
const char* const uiFragment = R"(#version 330 core
in vec2 vLocal;
in float vX;
flat in vec4 vColor;
flat in vec4 vA;
flat in vec4 vB;
flat in vec2 vC;
uniform sampler2D uAtlas;
out vec4 fragColor;

const float PI = 3.14159265;

// Turns p so that a direction `angle` clockwise from up becomes up.
vec2 unturn(vec2 p, float angle) {
    float c = cos(angle), s = sin(angle);
    return vec2(c * p.x + s * p.y, -s * p.x + c * p.y);
}

float box(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float arc(vec2 p, float radius, float thickness, float halfOpening) {
    if (thickness <= 0.0) return length(p) - radius;
    float ring = abs(length(p) - radius) - 0.5 * thickness;
    if (halfOpening >= PI) return ring;
    p.x = abs(p.x);
    if (atan(p.x, -p.y) <= halfOpening) return ring;
    vec2 end = radius * vec2(sin(halfOpening), -cos(halfOpening));
    return length(p - end) - 0.5 * thickness;
}

float polygon(vec2 p) {
    vec2 v[4] = vec2[4](vA.yz, vec2(vA.w, vB.x), vB.yz, vec2(vB.w, vC.x));
    float area = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 a = v[i], b = v[(i + 1) % 4];
        area += a.x * b.y - a.y * b.x;
    }
    float turn = area >= 0.0 ? 1.0 : -1.0;
    float d = -1e9;
    for (int i = 0; i < 4; ++i) {
        vec2 e = v[(i + 1) % 4] - v[i];
        float len = length(e);
        if (len < 1e-3) continue;
        vec2 outward = turn * vec2(e.y, -e.x) / len;
        d = max(d, dot(p - v[i], outward));
    }
    return d;
}

float star(vec2 p, float outer, float inner, float points, float rotation) {
    p = unturn(p, rotation);
    float sector = PI / points;
    float a = mod(atan(p.x, -p.y) + sector, 2.0 * sector) - sector;
    vec2 q = length(p) * vec2(abs(sin(a)), cos(a));
    vec2 tip = vec2(0.0, outer);
    vec2 e = inner * vec2(sin(sector), cos(sector)) - tip;
    vec2 w = q - tip;
    float h = clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    float dist = length(w - e * h);
    return (e.x * w.y - e.y * w.x) < 0.0 ? -dist : dist;
}

void main() {
#if KIND == 4
    float coverage = texture(uAtlas, vLocal).r;
#else
#if KIND == 0
    float d = box(unturn(vLocal, vB.x), vA.yz, min(vA.w, min(vA.y, vA.z)));
#elif KIND == 1
    float d = arc(unturn(vLocal, vB.x), vA.y, vA.z, vA.w);
#elif KIND == 2
    float d = polygon(vLocal);
#else
    float d = star(vLocal, vA.y, vA.z, vA.w, vB.x);
#endif
    float coverage = clamp(0.5 - d, 0.0, 1.0);
#endif
    coverage *= clamp(vC.y - vX + 0.5, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// The same screen-covering triangle as in skyVertex, drawn from three vertex numbers. It passes no
// coordinates on, as smoothFragment finds its pixel through gl_FragCoord.
const char* const smoothVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Edge smoothing after the world is drawn: where the brightness jumps, blend
// a few samples taken along the edge, which evens out its stair steps.
const char* const smoothFragment = R"(#version 330 core
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 m = texelFetch(uPicture, p, 0).rgb;
    float lm = luma(m);
    float ln = luma(texelFetch(uPicture, p + ivec2(0, 1), 0).rgb);
    float ls = luma(texelFetch(uPicture, p + ivec2(0, -1), 0).rgb);
    float le = luma(texelFetch(uPicture, p + ivec2(1, 0), 0).rgb);
    float lw = luma(texelFetch(uPicture, p + ivec2(-1, 0), 0).rgb);
    float lo = min(lm, min(min(ln, ls), min(le, lw)));
    float hi = max(lm, max(max(ln, ls), max(le, lw)));
    if (hi - lo < max(0.04, hi * 0.12)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    // Along the edge: across the direction in which the brightness changes.
    vec2 dir = vec2(ls - ln, lw - le);
    float reduce = max((ln + ls + le + lw) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec2 uv = (vec2(p) + 0.5) * uTexel;
    vec3 near = 0.5 * (texture(uPicture, uv - dir / 6.0).rgb + texture(uPicture, uv + dir / 6.0).rgb);
    vec3 wide = 0.5 * near + 0.25 * (texture(uPicture, uv - dir * 0.5).rgb +
                                     texture(uPicture, uv + dir * 0.5).rgb);
    float lw2 = luma(wide);
    fragColor = vec4((lw2 < lo || lw2 > hi) ? near : wide, 1.0);
}
)";

// Returns a changed copy, so one source can serve several variants. The defines must end with a
// newline, or the source line after them would be swallowed into the last macro. Empty defines
// give back the source as it was.
std::string withDefines(const char* source, const char* defines) {
    std::string text = source;
    // GLSL allows no define ahead of #version, so the text goes in after the first newline: for
    // "#version 330 core" that newline is character 17 and the insertion point 18. In a source
    // without a newline, npos + 1 wraps to 0 and the defines land at the front.
    const std::size_t line = text.find('\n') + 1;
    text.insert(line, defines);
    return text;
}

} // namespace furrow::shaders
