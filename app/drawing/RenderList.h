#pragma once
#include <vector>

#include "core/Math.h"
#include "drawing/ShapeMeshes.h"

namespace Drawing {

// How a surface is shaded.
enum class SurfaceKind : int {
    Lit = 0,       // sun, sky light, shadows, a little shine
    Emissive = 1,  // its own colour at full strength (lights, screens); still fogged
    Road = 2,      // grainy asphalt with lane markings painted along the road (world x)
    Kerb = 3,      // red and white blocks along the road
    Facade = 4,    // a wall with rows of windows, some of them lit
    Glass = 5,     // dark glass mirroring the sky
    Grass = 6,     // mottled green
};

struct RenderItem {
    Engine::Matrix4 model{1.0f};
    Engine::Vector4 color{1.0f};
    MeshShape shape = MeshShape::Box;
    SurfaceKind surface = SurfaceKind::Lit;
    bool castShadows = true;
    bool receiveShadows = true;
};

// A camera-facing particle; with a stretch it is drawn as a streak from `position` to
// `position + stretch`.
struct ParticleItem {
    Engine::Vector3 position{0.0f};
    float size = 0.1f;
    Engine::Vector4 color{1.0f};
    Engine::Vector3 stretch{0.0f};
};

// The painted lines of the road: the z of each line between lanes (dashed) and of the two road
// edges (solid).
struct RoadMarkings {
    std::vector<float> laneLinesZ;
    float edgeLeftZ = 0.0f;
    float edgeRightZ = 0.0f;
    bool valid = false;
};

// A plain colour laid over the whole world before anything else of the UI (a window's
// backdrop): the world's colour times `keep` plus `add`. Laid on as the world is composed, it
// costs nothing, where a blended rectangle over the window costs a pass over every pixel.
struct Veil {
    float keep = 1.0f;
    Engine::Vector3 add{0.0f};
    bool Any() const { return keep < 1.0f || add != Engine::Vector3(0.0f); }
    // Another layer of colour `rgb` and opacity `alpha` over it.
    void Lay(const Engine::Vector3& rgb, float alpha) {
        add = add * (1.0f - alpha) + rgb * alpha;
        keep *= 1.0f - alpha;
    }
};

// What one frame draws in 3D, gathered from the scene. Its vectors keep their capacity.
struct RenderList {
    std::vector<RenderItem> items;
    std::vector<ParticleItem> particles;
    RoadMarkings road;

    Engine::Matrix4 view{1.0f};        // world to GL eye space
    Engine::Matrix4 projection{1.0f};  // GL clip space
    Engine::Vector3 cameraPosition{0.0f};
    Engine::Vector3 cameraForward{0.0f, 0.0f, 1.0f};
    float farClip = 1000.0f;
    Engine::Vector3 clearColor{0.24f, 0.47f, 0.85f};  // the sky overhead
    bool fog = false;
    Engine::Vector3 fogColor{0.78f, 0.86f, 0.95f};  // and at the horizon
    float fogStart = 50.0f;
    float fogEnd = 300.0f;
    bool hasCamera = false;
    bool shadows = true;
    float time = 0.0f;

    void Clear() {
        items.clear();
        particles.clear();
        road.laneLinesZ.clear();
        road.valid = false;
        hasCamera = false;
    }
};

}  // namespace Drawing
