#pragma once
#include <array>
#include <memory>
#include <vector>

#include "drawing/FrameDamage.h"
#include "drawing/GlProgram.h"
#include "drawing/RenderList.h"
#include "drawing/RenderQuality.h"

namespace Drawing {

// Draws a RenderList with OpenGL 3.3 core: flat-shaded lit shapes (instanced per shape, opaque
// ones first), surfaces with a generated grain (asphalt, kerbs, facades with lit windows, glass,
// grass), a sun shadow map, distance fog that melts into the horizon, a sky gradient where
// nothing else was drawn, and blended particles. The quality settings choose the shadow map's
// size and lookups, the edge smoothing (a multisampled frame or a post filter) and the share of
// particles drawn. The world's frame is kept between frames and redrawn only where its list
// changed (inside a scissor), so a still scene behind a menu costs almost nothing.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init();
    void SetQuality(const QualitySettings& settings);
    const QualitySettings& quality() const { return quality_; }
    // Brings the world's own frame up to date with the list, redrawing only what changed since
    // the last frame; returns the window pixels whose composed picture changed (empty when
    // nothing did, the whole window when the view or the light changed).
    PixelRect Draw(const RenderList& list, int width, int height);
    // Composes the world's frame into `rect` of the framebuffer `target` (0: the window), scaled
    // up or smoothed as the quality asks and under the veil, and clears the depth there for the UI.
    void Compose(GLuint target, int width, int height, const PixelRect& rect, const Veil& veil = {});
    // A frame of the window's size that keeps the composed picture (world and UI) between
    // frames, so a frame that changes a little draws only that; 0 when it cannot be made.
    GLuint ComposedFrame(int width, int height);
    // Copies the kept picture into the window.
    void PresentComposed(int width, int height);
    // Draws shapes whose matrices already map to window pixels (y up, z towards the viewer),
    // lit by the same sun as the world, without fog or shadows, inside the scissor rectangle
    // (pixels, y up) and over what is there: 3D models placed in the UI. Sets the list's view.
    void DrawInUi(RenderList& list, int width, int height, const Engine::Vector4& scissor);

private:
    // The light and colours of this frame's world: the camera's clear colour overhead, its fog
    // colour at the horizon. Without camera fog, a thin haze still hides the far clip plane.
    // The sun is the same for the world and for models in the UI.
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
    // An offscreen frame: colour and depth, multisampled or not.
    struct Frame {
        std::unique_ptr<GlFramebuffer> framebuffer;
        GLuint colour = 0;  // texture (single-sampled) or renderbuffer (multisampled)
        GLuint depth = 0;   // renderbuffer
        int width = 0, height = 0, samples = 0;
        void Release();
        // `format` the colour's sized internal format.
        bool Make(int w, int h, int sampleCount, GLenum format = GL_RGBA8);
        GLenum format = GL_RGBA8;
    };

    void DrawSky(const RenderList& list);
    void DrawShadowMap(const RenderList& list, const Engine::Matrix4& lightViewProjection);
    void DrawShapes(const RenderList& list, const Engine::Matrix4& lightViewProjection, bool withShadows,
                    bool transparent);
    // Every run of one surface (or of all surfaces, for the shadow map).
    void DrawRuns(int surface, bool transparent);
    GlProgram* LitProgram(int surface, int taps);
    void SetLitUniforms(const GlProgram& program, const RenderList& list,
                        const Engine::Matrix4& lightViewProjection, bool shadows);
    void DrawParticles(const RenderList& list);
    void UploadInstances(const RenderList& list, bool castersOnly);
    void MakeShadowMap(int size);
    Engine::Matrix4 LightViewProjection(const RenderList& list) const;

    bool ready_ = false;
    QualitySettings quality_;
    GlProgram shadowProgram_, skyProgram_, particleProgram_, postProgram_, copyProgram_;
    // The lit programs by surface kind and shadow lookups (0, 1, 4), built when first used.
    static constexpr int kSurfaces = 7;
    // By surface, then shadow lookups (none, one, four) times surface detail (off, on).
    std::array<std::array<std::unique_ptr<GlProgram>, 6>, kSurfaces> litPrograms_;
    std::array<Mesh, static_cast<int>(MeshShape::Count)> meshes_;
    std::unique_ptr<GlBuffer> instanceBuffer_;
    std::unique_ptr<GlVertexArray> skyVao_;
    std::unique_ptr<GlVertexArray> particleVao_;
    std::unique_ptr<GlBuffer> particleBuffer_;
    std::unique_ptr<GlTexture> grainTexture_;
    std::unique_ptr<GlTexture> shadowTexture_;
    std::unique_ptr<GlFramebuffer> shadowFramebuffer_;
    int shadowSize_ = 0;
    Frame multisampled_, resolved_, composed_;
    WorldChanges changes_;
    QualitySettings::Smoothing smoothing_ = QualitySettings::Smoothing::None;  // of the world's frame
    bool worldReady_ = false;                                                  // its frame exists
    bool toldNoFrame_ = false;

    // Instances sorted into runs by surface, shape and whether they are see-through; reused every
    // frame.
    static constexpr int kRuns = kSurfaces * static_cast<int>(MeshShape::Count) * 2;
    std::vector<Instance> instances_;
    std::array<int, kRuns> runStart_{};
    std::array<int, kRuns> runCount_{};
    std::vector<float> particleData_;
};

}  // namespace Drawing
