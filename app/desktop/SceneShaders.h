/*
 * Holds the GLSL text for four passes: sun depth, sky, lit shapes and particles. The depth pass
 * and the lit pass must get the same uLightViewProjection, and the depth must be drawn first,
 * because the lit fragments compare themselves with it. Sky and fog both end in uHorizon, so
 * distant shapes fade into the backdrop. Attribute locations and uniform names are the contract
 * with the code that feeds these programs, so both sides must change together.
 */
#pragma once
// GLSL 330 core sources of the scene renderer.

namespace Desktop::Shaders {

// The four iModel attributes are the columns of the matrix, so instance data must be stored column
// by column. The parameters are flat because a surface kind must not be interpolated. World
// position is passed on for normals, road paint and fog.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec4 vLightClip;
flat out vec4 vParams;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = iColor;
    vParams = iParams;
    vLightClip = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Normals come from screen derivatives of the world position, which gives flat faces without a
// normal attribute, and are turned towards the camera so winding doesn't matter. Kind 1 skips
// lighting but still gets fog; kind 2 adds road paint. Dashes repeat every 9 units along x: x = 3
// gives 0.33, a gap, and x = 6 gives 0.67, paint. uLaneLineCount must stay within 8. Shadow
// averages nine comparisons, and points outside the map count as lit. With fog from 100 to 300,
// distance 150 mixes in a quarter of the horizon colour.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec4 vLightClip;
flat in vec4 vParams;
uniform vec3 uCameraPosition;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uLaneLineCount;
uniform float uLaneLinesZ[8];
uniform vec2 uRoadEdges;
uniform int uHasRoadEdges;
out vec4 fragColor;

float Shadow() {
    if (uShadows == 0 || vParams.y < 0.5) return 1.0;
    vec3 p = vLightClip.xyz / vLightClip.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float lit = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            lit += texture(uShadowMap, vec3(p.xy + vec2(i, j) * uShadowTexel, p.z - 0.0015));
    return lit / 9.0;
}

float Line(float coordinate, float centre, float halfWidth) {
    float d = abs(coordinate - centre);
    float aa = fwidth(coordinate) * 0.75;
    return 1.0 - smoothstep(halfWidth - aa, halfWidth + aa, d);
}

void main() {
    vec3 toCamera = uCameraPosition - vWorld;
    vec3 normal = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(normal, toCamera) < 0.0) normal = -normal;
    vec3 albedo = vColor.rgb;
    int kind = int(vParams.x + 0.5);

    if (kind == 2) {
        // Road: dashed lines between the lanes, solid lines at the edges.
        float paint = 0.0;
        float dash = step(0.45, fract(vWorld.x / 9.0));
        for (int i = 0; i < uLaneLineCount; ++i) paint = max(paint, Line(vWorld.z, uLaneLinesZ[i], 0.09) * dash);
        if (uHasRoadEdges != 0) {
            paint = max(paint, Line(vWorld.z, uRoadEdges.x, 0.12));
            paint = max(paint, Line(vWorld.z, uRoadEdges.y, 0.12));
        }
        albedo = mix(albedo, vec3(0.95, 0.95, 0.9), paint);
    }

    vec3 colour;
    if (kind == 1) {
        colour = albedo;
    } else {
        float diffuse = max(dot(normal, uTowardsSun), 0.0) * Shadow();
        // Light from the sky, mostly white so that colours keep their hue, and from the ground.
        vec3 sky = mix(uGround, mix(uZenith, vec3(1.0), 0.6), normal.y * 0.5 + 0.5);
        vec3 halfway = normalize(uTowardsSun + normalize(toCamera));
        float shine = pow(max(dot(normal, halfway), 0.0), 48.0) * 0.25 * diffuse;
        colour = albedo * (uSunColor * diffuse * 0.85 + sky * 0.55) + uSunColor * shine;
    }

    float distance = length(toCamera);
    float fog = clamp((distance - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0, 1.0);
    colour = mix(colour, uHorizon, fog);
    fragColor = vec4(colour, vColor.a);
}
)";

// Uses the same locations 0 to 4 as the lit vertex shader, so one instance layout can serve both
// passes.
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

// Empty because the pass needs only depth, which the rasteriser writes without a colour output.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one triangle that covers the screen
// without a vertex buffer. Its depth is the far plane, so a strict less test against a depth
// buffer cleared to 1 would reject it.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray runs from the unprojected near point to the far point of the pixel. Directions
// below the horizon clamp to plain uHorizon, the colour fog ends in. The power 600 term draws the
// small sun disc, the power 12 term its wide glow.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = max(direction.y, 0.0);
    vec3 colour = mix(uHorizon, uZenith, pow(up, 0.55));
    float sun = max(dot(direction, normalize(uTowardsSun)), 0.0);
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

// Full strength up to radius 0.3, half at 0.65 and nothing from 1 on, which hides the quad's
// corners.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float falloff = 1.0 - smoothstep(0.3, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * falloff);
}
)";

}  // namespace Desktop::Shaders
