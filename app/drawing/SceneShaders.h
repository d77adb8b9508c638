/*
 * Holds the GPU side of the drawing as GLSL text that the driver compiles at run time, so a
 * misspelt uniform or a varying that differs between two stages shows up only when a program is
 * built. Depth comes first: the shadow pair writes it from the sun, and the lit stages look it up
 * again through the same uLightViewProjection. Lit shapes fade to uHorizon, the colour the sky
 * pair gives at and below eye level, so full fog meets the sky without a seam. Particles output
 * plain alpha for blending, and the full-screen passes sample a frame that must already be
 * finished.
 */
#pragma once
// GLSL 330 core sources of the scene renderer.

namespace Drawing::Shaders {

// Places one instance's vertex and settles the lighting that is constant over a triangle. With a
// model scaled by (2, 0, 3), the cofactors take the normal (0, 1, 0) to (0, 6, 0), still pointing
// up, where an inverse transpose would divide by zero. A mirroring model turns the cofactor normal
// round, and the camera test then corrects its sign. The 1e-30 floor leaves a fully collapsed
// normal at zero rather than NaN. vFacing is a cosine only while uTowardsSun has unit length.
// vSkyLight takes the pure sky tint for normals pointing up, pure uGround for those pointing down
// and an even mix on walls.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iParams;
layout(location = 7) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTowardsSun;
uniform vec3 uZenith;
uniform vec3 uGround;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec4 vParams;
flat out vec3 vNormal;
flat out float vFacing;
flat out vec3 vSkyLight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = iColor;
    vParams = iParams;
    // The face normal in the world: the cofactors of the model's 3x3 part carry normals through
    // any scale, a flattening one included. A triangle's normal faces the camera, which lies on
    // one side of its whole plane, so the corner that gives the flat value decides it exactly.
    mat3 m = mat3(model);
    vec3 n = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    n *= inversesqrt(max(dot(n, n), 1e-30));
    vNormal = dot(n, uCameraPosition - world.xyz) < 0.0 ? -n : n;
    // The light that depends on the normal alone is the same over the whole triangle: the
    // sun's angle, and the sky's and ground's light (mostly white, so colours keep their hue).
    vFacing = dot(vNormal, uTowardsSun);
    vSkyLight = mix(uGround, mix(uZenith, vec3(1.0), 0.6), vNormal.y * 0.5 + 0.5) * 0.55;
    gl_Position = uViewProjection * world;
}
)";

// The lit fragment stage without its first lines: the renderer prefixes "#version 330 core"
// and the defines SURFACE (a SurfaceKind), SHADOW_TAPS (0, 1 or 12) and DETAIL (0: one layer of
// grain and no highlight; 1: the full surface), so that each program
// holds only the work of its surface (a software rasteriser pays for every branch).
inline constexpr const char* kLitFragmentBody = R"(
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vParams;
flat in vec3 vNormal;
flat in float vFacing;
flat in vec3 vSkyLight;
uniform vec3 uCameraPosition;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uFogStart;
uniform float uFogEnd;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProjection;
uniform float uShadowTexel;
uniform float uShadowNormalOffset;
uniform sampler2D uGrain;
uniform int uLaneLineCount;
uniform float uLaneLinesZ[8];
uniform vec2 uRoadEdges;
uniform int uHasRoadEdges;
out vec4 fragColor;

// The share of sunlight reaching the point. The lookup point is pushed off the surface along its
// normal by about a shadow texel, so that a surface never shadows itself in stripes, whatever
// its slope to the sun.
float Shadow(vec3 normal, float facing) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    if (vParams.y < 0.5 || facing <= 0.0) return 1.0;
    vec4 clip = uLightViewProjection * vec4(vWorld + normal * uShadowNormalOffset * (1.5 - facing), 1.0);
    vec3 p = clip.xyz / clip.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float reference = p.z - 0.0005;
#if SHADOW_TAPS == 1
    return texture(uShadowMap, vec3(p.xy, reference));
#else
    // Soft edges: filtered lookups over a disc about six texels across (an inner ring of four,
    // an outer ring of eight turned between them), so a shadow fades out over a hand's width.
    const vec2 disc[12] = vec2[12](vec2(0.85, 0.85), vec2(-0.85, 0.85), vec2(-0.85, -0.85), vec2(0.85, -0.85),
                                   vec2(2.59, 1.07), vec2(1.07, 2.59), vec2(-1.07, 2.59), vec2(-2.59, 1.07),
                                   vec2(-2.59, -1.07), vec2(-1.07, -2.59), vec2(1.07, -2.59), vec2(2.59, -1.07));
    float lit = 0.0;
    for (int i = 0; i < 12; ++i) lit += texture(uShadowMap, vec3(p.xy + disc[i] * uShadowTexel, reference));
    return lit / 12.0;
#endif
#endif
}

float Line(float coordinate, float centre, float halfWidth, float aa) {
    float d = abs(coordinate - centre);
    return 1.0 - smoothstep(halfWidth - aa, halfWidth + aa, d);
}

vec3 SkyAt(vec3 direction) {
    return mix(uHorizon, uZenith, sqrt(clamp(direction.y, 0.0, 1.0)));
}

void main() {
    vec3 toCamera = uCameraPosition - vWorld;
    vec3 normal = vNormal;
    vec3 albedo = vColor.rgb;
    float shine = 0.25;
    bool glow = SURFACE == 1;

#if SURFACE == 2
    // Asphalt: chips and darker patches from the grain, tar seams, then the paint: dashed lines
    // between the lanes, solid lines at the edges, a little worn.
    vec4 fine = texture(uGrain, vWorld.xz * 0.35);
#if DETAIL
    vec4 coarse = texture(uGrain, vWorld.xz * 0.03 + vec2(0.37, 0.11));
    albedo *= (0.8 + 0.3 * fine.r) * (0.88 + 0.2 * coarse.g) * mix(0.93, 1.0, coarse.b);
#else
    albedo *= (0.8 + 0.3 * fine.r) * 0.95;
#endif
    float paint = 0.0;
    float aa = fwidth(vWorld.z) * 0.75;
    float dash = step(0.45, fract(vWorld.x / 9.0));
    for (int i = 0; i < uLaneLineCount; ++i) paint = max(paint, Line(vWorld.z, uLaneLinesZ[i], 0.09, aa) * dash);
    if (uHasRoadEdges != 0) {
        paint = max(paint, Line(vWorld.z, uRoadEdges.x, 0.12, aa));
        paint = max(paint, Line(vWorld.z, uRoadEdges.y, 0.12, aa));
    }
    paint *= 0.8 + 0.2 * fine.g;
    albedo = mix(albedo, vec3(0.95, 0.95, 0.9), paint);
    shine = 0.08;
#elif SURFACE == 3
    // Kerb: red and white blocks of 1.5 along the road.
    float white = step(0.5, fract(vWorld.x / 3.0));
    albedo = mix(vec3(0.78, 0.1, 0.08), vec3(0.93, 0.93, 0.9), white);
#elif SURFACE == 4
    // Facade: a grid of windows on the walls (2.4 wide, 3 high) from the second storey on; about
    // a third of them lit warm, the rest dark glass with the sky in them.
    vec2 wall = vec2(abs(normal.z) > 0.5 ? vWorld.x : vWorld.z, vWorld.y);
    vec2 cell = floor(wall / vec2(2.4, 3.0));
    vec2 inCell = fract(wall / vec2(2.4, 3.0));
    float window = step(0.2, inCell.x) * step(inCell.x, 0.8) * step(0.25, inCell.y) * step(inCell.y, 0.8);
    window *= step(3.0, vWorld.y) * step(abs(normal.y), 0.5);
    float chance = fract(sin(dot(cell, vec2(12.9898, 78.233)) + vColor.r * 17.0) * 43758.5453);
    if (window > 0.5) {
        if (chance > 0.62) {
            glow = true;
            albedo = mix(vec3(1.0, 0.8, 0.48), vec3(1.0, 0.93, 0.75), chance);
        } else {
            albedo = mix(vec3(0.12, 0.16, 0.22), SkyAt(reflect(-normalize(toCamera), normal)), 0.35);
            shine = 0.6;
        }
    }
#elif SURFACE == 5
    // Glass: dark, mirroring the sky more at grazing angles.
    vec3 view = normalize(toCamera);
    float grazing = 1.0 - max(dot(normal, view), 0.0);
    float fresnel = 0.25 + 0.75 * grazing * grazing * grazing;
    albedo = mix(albedo * 0.45, SkyAt(reflect(-view, normal)), fresnel * 0.6);
    shine = 0.9;
#elif SURFACE == 6
    vec4 g = texture(uGrain, vWorld.xz * 0.12);
    albedo *= 0.75 + 0.3 * g.g + 0.15 * g.r;
    shine = 0.0;
#endif

    vec3 colour = albedo;
    if (!glow) {
        float facing = vFacing;
        float diffuse = max(facing, 0.0) * Shadow(normal, facing);
        colour = albedo * (uSunColor * (diffuse * 0.85) + vSkyLight);
#if DETAIL == 0
        shine = 0.0;
#endif
        if (shine > 0.0) {
            vec3 halfway = normalize(uTowardsSun + normalize(toCamera));
            float h = max(dot(normal, halfway), 0.0);
            h *= h;
            h *= h;
            h *= h;
            h *= h;  // h^16, a broad highlight
            colour += uSunColor * (h * h * h * shine * diffuse);
        }
    }

    float fog = clamp((length(toCamera) - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(colour, uHorizon, fog), vColor.a);
}
)";

// Projects casters as the sun sees them. Locations 0 to 4 agree with kLitVertex, so the same mesh
// and instance layout can feed both. The matrix must be the one given to the lit program: Shadow()
// repeats this projection for each lit point and compares depths, so a different matrix would
// shift the shadows off their casters. For example, a clip depth of 0.2 with w of 1 is stored as
// 0.6 under the default depth range, and Shadow() compares 0.5995 against it. Nothing here reads
// iParams, so shapes that should cast no shadow have to be left out of the draw itself.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The body is empty because only depth is wanted: with no gl_FragDepth written, the rasterised
// depth goes into the map, and with no output declared no colour attachment is needed. There is no
// discard and no look at alpha, so a see-through shape drawn in this pass would cast a shadow as
// solid as an opaque one. The lit stage reads the result through a sampler2DShadow, which requires
// the depth texture to have its comparison mode switched on.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: a full-screen triangle whose corners carry the world direction of their rays. A ray's
// direction runs linearly across the screen, so it is worked out at the corners and only
// normalised per pixel.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Interpolated corner directions are not unit length, hence the normalize before the powers below.
// Clamping up to 0 gives every ray at or below the horizon plain uHorizon and keeps pow away from
// negative bases. At direction.y of 0.25 the blend is about 47% zenith, close to the 50% that
// SkyAt uses for reflections. The power of 600 falls to half about 3 degrees from the sun and
// makes the disc; the power of 12 does so near 19 degrees and makes the halo. kSkyVertex puts the
// triangle at depth 1, so against a depth cleared to 1 the test must accept equal values.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 direction = normalize(vDirection);
    float up = max(direction.y, 0.0);
    vec3 colour = mix(uHorizon, uZenith, pow(up, 0.55));
    float sun = max(dot(direction, uTowardsSun), 0.0);
    colour += uSunColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(colour, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec3 iStretch;
uniform mat4 uView;
uniform mat4 uProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec4 a = uView * vec4(iPositionSize.xyz, 1.0);
    vec4 eye;
    if (dot(iStretch, iStretch) > 0.0) {
        vec4 b = uView * vec4(iPositionSize.xyz + iStretch, 1.0);
        vec2 axis = b.xy - a.xy;
        axis = length(axis) > 1e-5 ? normalize(axis) : vec2(0.0, 1.0);
        vec2 side = vec2(-axis.y, axis.x);
        eye = mix(a, b, aCorner.y * 0.5 + 0.5) + vec4(side * aCorner.x * iPositionSize.w, 0.0, 0.0);
    } else {
        eye = a + vec4(aCorner * iPositionSize.w, 0.0, 0.0);
    }
    vColor = iColor;
    vCorner = aCorner;
    gl_Position = uProjection * eye;
}
)";

// Rounds the quad off: full strength up to 0.3 from the centre, half at 0.65, nothing from 1.0 on,
// which includes the square's corners at about 1.41. On a stretched particle the same circle
// becomes an ellipse, so the streak fades out before both ends. Colour is not multiplied by alpha,
// so the blend function has to weight it by source alpha, otherwise the whole square would show.
// The transparent corners still produce fragments, and with depth writes on they would hide
// whatever is drawn behind them later.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float falloff = 1.0 - smoothstep(0.3, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * falloff);
}
)";

// A full-screen triangle that samples a texture of the frame: the edge-smoothing post filter (it
// finds edges by luma contrast and blends along them), or a plain copy (kCopyFragment).
inline constexpr const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Contrast below the larger of 0.04 and 12% of the brightest sample leaves the pixel unsmoothed.
// For an edge with luma 1 at nw and ne and 0 at sw and se, along starts as (-2, 0), reduce is
// 0.0625, the scale 16, and the clamp cuts -32 to -8 texels, parallel to the edge. The near pair
// then samples about 1.3 texels either side, the far pair 4. If the wider average leaves the luma
// range of the five samples it has reached some other detail, so near is used. The offsets are
// fractional, so uFrame needs linear filtering. Edges are judged before the veil, and both exits
// must apply it.
inline constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;
uniform float uVeilKeep;
uniform vec3 uVeilAdd;
out vec4 fragColor;
void main() {
    vec3 m = texture(uFrame, vUv).rgb;
    vec3 nw = texture(uFrame, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uFrame, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uFrame, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uFrame, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    const vec3 toLuma = vec3(0.299, 0.587, 0.114);
    float lm = dot(m, toLuma), lnw = dot(nw, toLuma), lne = dot(ne, toLuma), lsw = dot(sw, toLuma), lse = dot(se, toLuma);
    float lowest = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float highest = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (highest - lowest < max(0.04, highest * 0.12)) {
        fragColor = vec4(m * uVeilKeep + uVeilAdd, 1.0);
        return;
    }
    vec2 along = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(along.x), abs(along.y)) + reduce);
    along = clamp(along * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 near = 0.5 * (texture(uFrame, vUv + along * (1.0 / 3.0 - 0.5)).rgb + texture(uFrame, vUv + along * (2.0 / 3.0 - 0.5)).rgb);
    vec3 far = near * 0.5 + 0.25 * (texture(uFrame, vUv - along * 0.5).rgb + texture(uFrame, vUv + along * 0.5).rgb);
    float lf = dot(far, toLuma);
    fragColor = vec4(((lf < lowest || lf > highest) ? near : far) * uVeilKeep + uVeilAdd, 1.0);
}
)";

// The frame copied as it is, or scaled up sharply when drawn smaller: one filtered lookup whose
// blend between neighbouring texels is squeezed into the last window pixel or so of each texel
// (uSharpness: window pixels per texel), so a frame drawn at a third of the size keeps its edges
// without the smear of a plain bilinear stretch, at the cost of a plain copy. Both passes lay the
// veil over it (the colour of a window's backdrop: kept share and added colour; 1 and none
// without one).
inline constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uFrameSize;
uniform float uSharpness;
uniform float uVeilKeep;
uniform vec3 uVeilAdd;
out vec4 fragColor;
void main() {
    vec2 texel = vUv * uFrameSize - 0.5;
    vec2 base = floor(texel);
    vec2 blend = clamp((texel - base - 0.5) * uSharpness + 0.5, 0.0, 1.0);
    vec4 c = texture(uFrame, (base + blend + 0.5) / uFrameSize);
    fragColor = vec4(c.rgb * uVeilKeep + uVeilAdd, c.a);
}
)";
}  // namespace Drawing::Shaders
