#pragma once
#include <array>
#include <memory>
#include <vector>

#include "desktop/GlProgram.h"
#include "desktop/RenderList.h"

namespace Desktop {

// Draws a RenderList with OpenGL 3.3 core: a sky gradient, flat-shaded lit shapes (instanced per
// shape), a sun shadow map, distance fog that melts into the horizon, lane markings on road
// surfaces, and blended particles.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init();
    void Draw(const RenderList& list, int width, int height);
    // Draws shapes whose matrices already map to window pixels (y up, z towards the viewer),
    // lit from the upper left, without sky, fog or shadows, inside the scissor rectangle
    // (pixels, y up) and over what is there: 3D models placed in the UI. Sets the list's view.
    void DrawInUi(RenderList& list, int width, int height, const Engine::Vector4& scissor);

private:
    // The light and colours of this frame's world: the camera's clear colour overhead, its fog
    // colour at the horizon. Without camera fog, a thin haze still hides the far clip plane.
    struct Atmosphere {
        Engine::Vector3 zenith;
        Engine::Vector3 horizon;
        Engine::Vector3 ground{0.36f, 0.40f, 0.33f};
        Engine::Vector3 sunColor{1.0f, 0.95f, 0.86f};
        Engine::Vector3 towardsSun{0.42f, 0.8f, 0.42f};
        float fogStart = 0.0f;
        float fogEnd = 0.0f;
    };
    void SetAtmosphere(const RenderList& list);
    Atmosphere atmosphere;

    struct Instance {
        float model[16];
        float color[4];
        float params[4];  // surface kind, receives shadows, unused, unused
    };
    struct Mesh {
        std::unique_ptr<GlVertexArray> vao;
        std::unique_ptr<GlBuffer> vertices;
        GLsizei count = 0;
    };

    void DrawSky(const RenderList& list);
    void DrawShadowMap(const RenderList& list, const Engine::Matrix4& lightViewProjection);
    void DrawShapes(const RenderList& list, const Engine::Matrix4& lightViewProjection);
    void DrawParticles(const RenderList& list);
    void UploadInstances(const RenderList& list, bool castersOnly);
    Engine::Matrix4 LightViewProjection(const RenderList& list) const;

    bool ready_ = false;
    GlProgram litProgram_, shadowProgram_, skyProgram_, particleProgram_;
    std::array<Mesh, static_cast<int>(MeshShape::Count)> meshes_;
    std::unique_ptr<GlBuffer> instanceBuffer_;
    std::unique_ptr<GlVertexArray> skyVao_;
    std::unique_ptr<GlVertexArray> particleVao_;
    std::unique_ptr<GlBuffer> particleBuffer_;
    std::unique_ptr<GlTexture> shadowTexture_;
    std::unique_ptr<GlFramebuffer> shadowFramebuffer_;
    static constexpr int kShadowSize = 2048;

    // Instances sorted by shape; reused every frame.
    std::vector<Instance> instances_;
    std::array<int, static_cast<int>(MeshShape::Count)> shapeStart_{};
    std::array<int, static_cast<int>(MeshShape::Count)> shapeCount_{};
    std::vector<float> particleData_;
};

}  // namespace Desktop
