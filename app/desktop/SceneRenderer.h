#pragma once
#include <array>
#include <memory>
#include <vector>

#include "app/desktop/GlProgram.h"
#include "app/desktop/RenderList.h"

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

    // Colours of the world around the road.
    struct Atmosphere {
        Engine::Vector3 zenith{0.24f, 0.47f, 0.85f};
        Engine::Vector3 horizon{0.78f, 0.86f, 0.95f};
        Engine::Vector3 ground{0.36f, 0.42f, 0.33f};
        Engine::Vector3 sunColor{1.0f, 0.95f, 0.86f};
        Engine::Vector3 towardsSun{0.45f, 0.8f, 0.35f};
        float fogStart = 60.0f;
        float fogEnd = 260.0f;
    };
    Atmosphere atmosphere;

private:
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
