/*
 * Turns a RenderList into pixels with OpenGL, in two stages. Draw renders the world into a frame
 * kept between calls, redraws just the rectangle that changed and returns the window area to
 * refresh; Compose then brings that area to a target, smoothed, scaled or veiled. Init has to
 * succeed first, since the drawing calls return early until it has. Shapes are sorted into
 * instanced runs held in shared members, which the shadow, opaque and see-through passes read in
 * turn, so the order of those passes matters. DrawInUi reuses the same shape path for models in
 * the UI, under a temporary flat view.
 */
#include "drawing/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "drawing/ProceduralTextures.h"
#include "drawing/SceneShaders.h"
#include "log/Console.h"

namespace Drawing {
namespace {

// Run indices and the mesh table are both laid out by this count, so a shape's enum value has to
// stay below it.
constexpr int kShapeCount = static_cast<int>(MeshShape::Count);
constexpr float kShadowExtent = 34.0f;  // half the side of the ground the shadow map covers

void SetVec3(GLint location, const Engine::Vector3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() {
    // These frames hold their colour and depth as plain GL names that Release deletes, so the GL
    // context must still be current here.
    multisampled_.Release();
    resolved_.Release();
    composed_.Release();
}

// Builds the programs, meshes, vertex layouts and grain texture. The chain of builds stops at the
// first failure and leaves ready_ unset, so the drawing methods then do nothing.
bool SceneRenderer::Init() {
    // Surface 0 without shadows is built here as a test of the lit shader; the other variants are
    // built by SetQuality or on first use.
    if (!LitProgram(0, 0) ||
        !shadowProgram_.Build("shadow", Shaders::kShadowVertex, Shaders::kShadowFragment) ||
        !skyProgram_.Build("sky", Shaders::kSkyVertex, Shaders::kSkyFragment) ||
        !particleProgram_.Build("particles", Shaders::kParticleVertex, Shaders::kParticleFragment) ||
        !postProgram_.Build("post", Shaders::kPostVertex, Shaders::kPostFragment) ||
        !copyProgram_.Build("copy", Shaders::kPostVertex, Shaders::kCopyFragment))
        return false;

    instanceBuffer_ = std::make_unique<GlBuffer>();
    // One mesh per shape, each with a vertex array of its own, so DrawRuns can switch shape with a
    // single bind.
    for (int s = 0; s < kShapeCount; ++s) {
        Mesh& mesh = meshes_[static_cast<std::size_t>(s)];
        const std::vector<Engine::Vector3> triangles = BuildShapeTriangles(static_cast<MeshShape>(s));
        // Each corner carries its triangle's face normal: the shapes are flat-shaded, and a
        // normal given per triangle spares every pixel the derivatives it was otherwise found by.
        std::vector<Engine::Vector3> corners;
        // Two vectors per corner, position then normal: a shape of 12 triangles has 36 corners and
        // so 72 vectors.
        corners.reserve(triangles.size() * 2);
        // The test on t + 2 drops an incomplete triangle at the end instead of reading past the
        // list.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Engine::Vector3 face =
                glm::cross(triangles[t + 1] - triangles[t], triangles[t + 2] - triangles[t]);
            const float length = glm::length(face);
            // A triangle with no area has a zero cross product; dividing by its length would give
            // NaN normals, so it gets an upward one.
            const Engine::Vector3 normal = length > 0.0f ? face / length : Engine::Vector3(0, 1, 0);
            for (std::size_t k = 0; k < 3; ++k) {
                corners.push_back(triangles[t + k]);
                corners.push_back(normal);
            }
        }
        mesh.vao = std::make_unique<GlVertexArray>();
        mesh.vertices = std::make_unique<GlBuffer>();
        // The list holds two vectors per corner, so half its size is the number of vertices to
        // draw.
        mesh.count = static_cast<GLsizei>(corners.size() / 2);
        glBindVertexArray(mesh.vao->id);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices->id);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Engine::Vector3)),
                     corners.data(), GL_STATIC_DRAW);
        const GLsizei cornerStride = 2 * sizeof(Engine::Vector3);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, cornerStride, nullptr);
        // The normal takes slot 7 because slots 1 to 6 carry the per-instance data.
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, cornerStride,
                              reinterpret_cast<void*>(sizeof(Engine::Vector3)));
        // Six vec4 slots advance once per instance: four for the model matrix, one for the colour
        // and one for the parameters. Their pointers are not set here, because BindInstanceRun
        // aims them at a different part of the instance buffer for each draw.
        for (GLuint a = 1; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);

    // This vertex array stays without attributes. A core profile needs one bound for any draw, and
    // both the sky and the full-screen pass in Compose draw three vertices that take no input from
    // buffers.
    skyVao_ = std::make_unique<GlVertexArray>();

    // Particles: one corner quad, instanced with position and size, colour and stretch.
    particleVao_ = std::make_unique<GlVertexArray>();
    particleBuffer_ = std::make_unique<GlBuffer>();
    // Two triangles in a square from -1 to 1, six corners of two floats each, which is the vertex
    // count DrawParticles passes.
    static const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindVertexArray(particleVao_->id);
    GLuint cornerId = 0;
    glGenBuffers(1, &cornerId);
    glBindBuffer(GL_ARRAY_BUFFER, cornerId);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // An attribute pointer remembers the buffer bound when it is set, so the particle buffer must
    // be bound before the next three. DrawParticles refills the same buffer object, so these
    // pointers stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_->id);
    // Eleven floats per particle: position and size at 0, colour at 4, stretch at 8. DrawParticles
    // has to write them in exactly this order.
    const GLsizei stride = 11 * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glVertexAttribDivisor(3, 1);
    // The vertex array is unbound before the corner buffer is deleted, as deleting a buffer
    // detaches it from the vertex array bound at that moment.
    glBindVertexArray(0);
    // The corner buffer lives as long as the VAO that references it; GL keeps it alive after
    // the name is deleted.
    glDeleteBuffers(1, &cornerId);

    // The grain of the surfaces, made here, repeating, with mipmaps so it does not shimmer.
    grainTexture_ = std::make_unique<GlTexture>();
    constexpr int kGrainSize = 256;
    const std::vector<std::uint8_t> grain = MakeSurfaceGrain(kGrainSize, 0x5EEDu);
    glBindTexture(GL_TEXTURE_2D, grainTexture_->id);
    // The upload reads four bytes per texel, 256 * 256 * 4 = 262144 in all, so the grain must hold
    // at least that many.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kGrainSize, kGrainSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 grain.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Room for 4096 shapes and as many particles up front; both lists still grow when a frame
    // needs more.
    instances_.reserve(4096);
    particleData_.reserve(4096 * 11);
    // Set before SetQuality, which stores the settings and returns early while this is false,
    // leaving the shadow map unmade.
    ready_ = true;
    SetQuality(quality_);
    return true;
}

// May be called before Init: the settings are then only stored, and Init applies them at its end.
// Later calls also remake the shadow map if its size differs.
void SceneRenderer::SetQuality(const QualitySettings& settings) {
    quality_ = settings;
    // The kept frame was drawn under the old settings, so it is no longer a valid base for
    // redrawing in part.
    changes_.Forget();
    if (!ready_) return;
    MakeShadowMap(settings.shadowSize);
    // The programs this level draws with are built now rather than on the frame that first
    // needs them, so that frame takes no longer than the others.
    for (int surface = 0; surface < kSurfaces; ++surface) {
        // The variant without shadows is needed even when shadows are on, for lists that ask for
        // none and for models in the UI. LitProgram reads quality_.surfaceDetail, which is why
        // quality_ is assigned before this loop.
        LitProgram(surface, 0);
        if (settings.shadowTaps > 0) LitProgram(surface, settings.shadowTaps);
    }
}

// Replaces the depth map and its framebuffer. A size of zero or less leaves both null, which Draw
// and DrawShapes test before using shadows.
void SceneRenderer::MakeShadowMap(int size) {
    if (size == shadowSize_) return;
    shadowTexture_.reset();
    shadowFramebuffer_.reset();
    // Stays zero until the new map is finished, so the size never describes a texture that is
    // gone.
    shadowSize_ = 0;
    if (size <= 0) return;
    // The sun's depth map, compared in hardware for filtered shadows.
    shadowTexture_ = std::make_unique<GlTexture>();
    glBindTexture(GL_TEXTURE_2D, shadowTexture_->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Together with the compare mode below, linear filtering blends the results of neighbouring
    // depth tests rather than the depths themselves, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A point passes, and so counts as lit, when its depth from the sun is no greater than the one
    // stored.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFramebuffer_ = std::make_unique<GlFramebuffer>();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_->id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_->id, 0);
    // The framebuffer has depth alone, so both drawing and reading of colour are turned off;
    // desktop GL may otherwise report it incomplete.
    const GLenum noColour = GL_NONE;  // glDrawBuffers: the call GL 3.3 and WebGL 2 share
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    shadowSize_ = size;
}

// Deletes what the frame holds and can be called again without harm, since the names are zeroed.
// The sample count tells whether the colour name is a renderbuffer or a texture, so it must be
// reset last.
void SceneRenderer::Frame::Release() {
    if (colour != 0) {
        if (samples > 0)
            glDeleteRenderbuffers(1, &colour);
        else
            glDeleteTextures(1, &colour);
    }
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    colour = depth = 0;
    framebuffer.reset();
    width = height = samples = 0;
}

// Makes the frame's storage, or keeps it when size, sample count and format are all unchanged, so
// calling this each frame costs little. A sampled frame gets a colour renderbuffer, which can only
// be blitted; one with zero samples gets a texture that Compose can read. Framebuffer 0 is bound
// after new storage is made.
bool SceneRenderer::Frame::Make(int w, int h, int sampleCount, GLenum colourFormat) {
    if (framebuffer && w == width && h == height && sampleCount == samples && colourFormat == format)
        return true;
    Release();
    format = colourFormat;
    framebuffer = std::make_unique<GlFramebuffer>();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->id);
    if (sampleCount > 0) {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, colourFormat, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    } else {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        // The pixel format matches the sized one: OpenGL ES (WebGL 2) takes no other pairing.
        const GLenum pixels = colourFormat == GL_RGB8 ? GL_RGB : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colourFormat), w, h, 0, pixels, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // The depth buffer needs the same sample count as the colour buffer, or the framebuffer is
    // incomplete.
    if (sampleCount > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH24_STENCIL8, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // A clear inside a scissor, as frames that change in part are cleared: a software driver
        // builds its program for that the first time it is asked, so it is asked now, while
        // the frame is made, rather than in the middle of a run.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width = w;
    height = h;
    samples = sampleCount;
    // Releasing a failed frame clears its framebuffer pointer, so the next call with the same size
    // tries again instead of taking the early return.
    if (!complete) Release();
    return complete;
}

// Fills runStart_, runCount_ and the instance buffer, which DrawRuns then reads. Each call
// replaces the previous runs, so shadow casters and visible shapes cannot be held at once. Within
// a run the items keep their order in the list.
void SceneRenderer::UploadInstances(const RenderList& list, bool castersOnly) {
    // Counting sort into runs by shape, opaque before see-through, so each run is one
    // instanced draw and blending is on only where it is needed.
    auto runOf = [](const RenderItem& item) {
        // An unknown surface value is clamped so the run index stays inside the tables. The shape
        // is not clamped and has to be a valid one.
        const auto surface =
            static_cast<std::size_t>(std::clamp(static_cast<int>(item.surface), 0, kSurfaces - 1));
        // Opaque and see-through runs alternate: surface 0 with shape 3 gives run 6 when opaque
        // and run 7 when its alpha is below 0.999.
        return (surface * kShapeCount + static_cast<std::size_t>(item.shape)) * 2u +
               (item.color.w < 0.999f ? 1u : 0u);
    };
    runCount_.fill(0);
    for (const RenderItem& item : list.items)
        if (!castersOnly || item.castShadows) ++runCount_[runOf(item)];
    // Each run starts where the one before ends: counts of 3, 0 and 2 give starts of 0, 3 and 3,
    // and a total of 5.
    int start = 0;
    for (int r = 0; r < kRuns; ++r) {
        runStart_[static_cast<std::size_t>(r)] = start;
        start += runCount_[static_cast<std::size_t>(r)];
    }
    instances_.resize(static_cast<std::size_t>(start));
    // A copy serves as the write cursors, because runStart_ must keep the true starts for drawing.
    std::array<int, kRuns> next = runStart_;
    for (const RenderItem& item : list.items) {
        // This filter must match the one used for counting, or the cursors would run past the ends
        // of their runs.
        if (castersOnly && !item.castShadows) continue;
        Instance& instance = instances_[static_cast<std::size_t>(next[runOf(item)]++)];
        // The members are copied as raw floats in glm's column order, so the four columns land in
        // slots 1 to 4, the colour in 5 and the parameters in 6.
        std::memcpy(instance.model, glm::value_ptr(item.model), sizeof instance.model);
        std::memcpy(instance.color, glm::value_ptr(item.color), sizeof instance.color);
        instance.params[0] = static_cast<float>(item.surface);
        instance.params[1] = item.receiveShadows ? 1.0f : 0.0f;
        instance.params[2] = 0.0f;
        instance.params[3] = 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_->id);
    // The whole store is replaced on each upload, so the driver need not wait for earlier draws
    // that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);
}

namespace {

// Points the instance attributes of the bound vertex array at the shape's run of instances.
void BindInstanceRun(int first) {
    // An instance is 24 floats, or 96 bytes. A run starting at instance 10 has its base at byte
    // 960, with slot 1 there and slot 6 at 960 + 5 * 16 = 1040. Moving the pointers stands in for
    // a base-instance draw, which GL 3.3 and WebGL 2 do not have.
    const GLsizei stride = sizeof(float) * 24;
    const std::size_t base = static_cast<std::size_t>(first) * static_cast<std::size_t>(stride);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
}

}  // namespace

Engine::Matrix4 SceneRenderer::LightViewProjection(const RenderList& list) const {
    // An orthographic box around the ground ahead of the camera, snapped to whole shadow texels
    // so that the edges do not crawl as the camera moves.
    Engine::Vector3 forward = list.cameraForward;
    forward.y = 0.0f;
    // A camera looking straight up or down has no direction along the ground, and normalising a
    // zero vector would give NaN.
    if (glm::length(forward) < 1e-3f) forward = {0, 0, 1};
    forward = glm::normalize(forward);
    // Aiming 22 units ahead spends most of the map on what is in view, while the ground below the
    // camera stays roughly 12 units or more inside the 34-unit half side.
    Engine::Vector3 focus = list.cameraPosition + forward * 22.0f;
    focus.y = 0.0f;
    const float extent = kShadowExtent;
    const Engine::Vector3 towardsSun = glm::normalize(atmosphere.towardsSun);
    // lookAt breaks down when its up vector is parallel to the view, so a sun almost overhead uses
    // the x axis instead.
    const Engine::Vector3 up =
        std::abs(towardsSun.y) > 0.99f ? Engine::Vector3(1, 0, 0) : Engine::Vector3(0, 1, 0);
    // The eye is at the origin, so this is a rotation alone. The texel grid therefore stays fixed
    // in the world while the sun does, and only the projection's box follows the camera.
    Engine::Matrix4 view = glm::lookAt(Engine::Vector3(0.0f), -towardsSun, up);
    Engine::Vector4 centre = view * Engine::Vector4(focus, 1.0f);
    // World units per shadow texel: a map of 2048 gives 68 / 2048, about 0.033. The lower bound of
    // 1 avoids a division by zero when there is no map.
    const float texel = 2.0f * extent / static_cast<float>(std::max(shadowSize_, 1));
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    // The view looks down its negative z axis, so -centre.z is the distance to the focus; casters
    // up to 120 units before or behind it fit in the depth range.
    const Engine::Matrix4 projection = glm::ortho(centre.x - extent, centre.x + extent, centre.y - extent,
                                                  centre.y + extent, -centre.z - 120.0f, -centre.z + 120.0f);
    return projection * view;
}

void SceneRenderer::DrawSky(const RenderList& list) {
    skyProgram_.Use();
    // Takes clip-space points back to world space, so the sky can be shaded without any geometry
    // of its own.
    const Engine::Matrix4 inverse = glm::inverse(list.projection * list.view);
    glUniformMatrix4fv(skyProgram_.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    SetVec3(skyProgram_.Uniform("uZenith"), atmosphere.zenith);
    SetVec3(skyProgram_.Uniform("uHorizon"), atmosphere.horizon);
    SetVec3(skyProgram_.Uniform("uTowardsSun"), glm::normalize(atmosphere.towardsSun));
    SetVec3(skyProgram_.Uniform("uSunColor"), atmosphere.sunColor);
    // Drawn after the opaque shapes at the far plane, so only the pixels nothing covers pay.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1, the same as the far plane, so the usual GL_LESS would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao_->id);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth writes must be on again, because with the mask off a later glClear would leave the
    // depth buffer untouched.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Draws the runs of one surface, or of all surfaces when the index is negative, with whatever
// program is in use. It relies on the last UploadInstances.
void SceneRenderer::DrawRuns(int surface, bool transparent) {
    for (int k = 0; k < kSurfaces; ++k) {
        if (surface >= 0 && k != surface) continue;
        for (int shape = 0; shape < kShapeCount; ++shape) {
            const auto run = static_cast<std::size_t>((k * kShapeCount + shape) * 2 + (transparent ? 1 : 0));
            const int count = runCount_[run];
            if (count == 0) continue;
            const Mesh& mesh = meshes_[static_cast<std::size_t>(shape)];
            glBindVertexArray(mesh.vao->id);
            // BindInstanceRun's pointers attach to the buffer bound here; binding the vertex array
            // does not restore this binding.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_->id);
            BindInstanceRun(runStart_[run]);
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, count);
        }
    }
}

// Returns the lit program for a surface, tap level and the current detail setting, compiling it on
// first use. A failed build gives null and leaves the slot empty, so a later call tries again.
GlProgram* SceneRenderer::LitProgram(int surface, int taps) {
    // Tap counts fall into three levels: 0 stays 0, 1 to 11 become 1, and 12 or more become 12.
    // With detail on, a request for 12 taps uses slot 2 * 2 + 1 = 5.
    const int tapIndex = taps >= 12 ? 2 : (taps >= 1 ? 1 : 0);
    const int detail = quality_.surfaceDetail ? 1 : 0;
    std::unique_ptr<GlProgram>& slot =
        litPrograms_[static_cast<std::size_t>(surface)][static_cast<std::size_t>(tapIndex * 2 + detail)];
    if (!slot) {
        // The settings are compiled in as defines, so the shader does not branch on them per
        // pixel. The version line has to come first in the source.
        const std::string source = "#version 330 core\n#define SURFACE " + std::to_string(surface) +
                                   "\n#define SHADOW_TAPS " + std::to_string(tapIndex == 2 ? 12 : tapIndex) +
                                   "\n#define DETAIL " + std::to_string(detail) + "\n" +
                                   Shaders::kLitFragmentBody;
        auto program = std::make_unique<GlProgram>();
        const std::string name = "lit surface " + std::to_string(surface);
        if (!program->Build(name.c_str(), Shaders::kLitVertex, source.c_str())) return nullptr;
        slot = std::move(program);
    }
    return slot.get();
}

// Renders the casters' depth as seen from the sun. It leaves its own framebuffer, viewport and
// runs in place, so Draw sets its target afterwards and the opaque pass uploads again.
void SceneRenderer::DrawShadowMap(const RenderList& list, const Engine::Matrix4& lightViewProjection) {
    UploadInstances(list, true);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_->id);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on steep faces, so lit surfaces do
    // not shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowProgram_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    // One program serves every surface here, and see-through casters are drawn as well as opaque
    // ones.
    DrawRuns(-1, false);
    DrawRuns(-1, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Uniform values belong to a program, so the full set is sent again for each surface's program
// after it is put in use.
void SceneRenderer::SetLitUniforms(const GlProgram& program, const RenderList& list,
                                   const Engine::Matrix4& lightViewProjection, bool shadows) {
    const Engine::Matrix4 viewProjection = list.projection * list.view;
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    SetVec3(program.Uniform("uCameraPosition"), list.cameraPosition);
    SetVec3(program.Uniform("uTowardsSun"), glm::normalize(atmosphere.towardsSun));
    SetVec3(program.Uniform("uSunColor"), atmosphere.sunColor);
    SetVec3(program.Uniform("uZenith"), atmosphere.zenith);
    SetVec3(program.Uniform("uHorizon"), atmosphere.horizon);
    SetVec3(program.Uniform("uGround"), atmosphere.ground);
    glUniform1f(program.Uniform("uFogStart"), atmosphere.fogStart);
    glUniform1f(program.Uniform("uFogEnd"), atmosphere.fogEnd);
    const float texel = 1.0f / static_cast<float>(std::max(shadowSize_, 1));
    glUniform1f(program.Uniform("uShadowTexel"), texel);
    // The offset is 1.2 shadow texels in world units: for a map of 2048 that is 68 / 2048 * 1.2,
    // about 0.04.
    glUniform1f(program.Uniform("uShadowNormalOffset"), 2.0f * kShadowExtent * texel * 1.2f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_->id : 0);
    glUniform1i(program.Uniform("uShadowMap"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, grainTexture_->id);
    glUniform1i(program.Uniform("uGrain"), 1);
    // Unit 0 is left active because other code here, such as Frame::Make and MakeShadowMap, binds
    // textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    // At most eight lane lines are sent; further ones are dropped. When the road is not valid the
    // count sent is 0.
    const int lines = std::min<int>(8, static_cast<int>(list.road.laneLinesZ.size()));
    glUniform1i(program.Uniform("uLaneLineCount"), list.road.valid ? lines : 0);
    if (lines > 0) glUniform1fv(program.Uniform("uLaneLinesZ"), lines, list.road.laneLinesZ.data());
    glUniform2f(program.Uniform("uRoadEdges"), list.road.edgeLeftZ, list.road.edgeRightZ);
    glUniform1i(program.Uniform("uHasRoadEdges"), list.road.valid ? 1 : 0);
}

// The opaque pass uploads the list and the see-through pass reuses its runs. They must be called
// in that order with the same list, and with no other upload between them.
void SceneRenderer::DrawShapes(const RenderList& list, const Engine::Matrix4& lightViewProjection,
                               bool withShadows, bool transparent) {
    if (!transparent) UploadInstances(list, false);
    const bool shadows = withShadows && shadowTexture_ && quality_.shadowTaps > 0;
    for (int surface = 0; surface < kSurfaces; ++surface) {
        bool any = false;
        // A surface with no shapes in this pass is skipped before its program is bound and its
        // uniforms are sent.
        for (int shape = 0; shape < kShapeCount && !any; ++shape)
            any = runCount_[static_cast<std::size_t>((surface * kShapeCount + shape) * 2 +
                                                     (transparent ? 1 : 0))] > 0;
        if (!any) continue;
        const GlProgram* program = LitProgram(surface, shadows ? quality_.shadowTaps : 0);
        // A surface whose program could not be built is left out, while the others are still
        // drawn.
        if (!program) continue;
        program->Use();
        SetLitUniforms(*program, list, lightViewProjection, shadows);
        DrawRuns(surface, transparent);
    }
}

void SceneRenderer::DrawParticles(const RenderList& list) {
    if (list.particles.empty()) return;
    particleData_.clear();
    // A lower quality draws every second or fourth particle: the same effect, thinner.
    const std::size_t stride = quality_.effects >= 0.99f ? 1u : (quality_.effects >= 0.74f ? 2u : 4u);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < list.particles.size(); ++i) {
        const ParticleItem& p = list.particles[i];
        // Stretched particles and those of size 0.5 or more are kept at each level, as their
        // absence would show. With a stride of 4, the small round ones remain at indices 0, 4, 8
        // and so on.
        if (i % stride != 0 && p.stretch == Engine::Vector3(0.0f) && p.size < 0.5f) continue;
        ++drawn;
        particleData_.insert(particleData_.end(),
                             {p.position.x, p.position.y, p.position.z, p.size, p.color.x, p.color.y,
                              p.color.z, p.color.w, p.stretch.x, p.stretch.y, p.stretch.z});
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_->id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
    particleProgram_.Use();
    glUniformMatrix4fv(particleProgram_.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(list.view));
    glUniformMatrix4fv(particleProgram_.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(list.projection));
    glEnable(GL_DEPTH_TEST);
    // Shapes still hide particles, but particles do not write depth and so cannot cut holes in one
    // another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particleVao_->id);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(drawn));
    glDepthMask(GL_TRUE);
}

// Draws a UI model's shapes into the framebuffer already bound, overwriting the list's view,
// projection, camera position, shadow flag and road flag. Only the depth inside the scissor is
// cleared, so the UI already painted beneath remains.
void SceneRenderer::DrawInUi(RenderList& view, int width, int height, const Engine::Vector4& scissor) {
    if (!ready_ || view.items.empty()) return;
    atmosphere.zenith = {0.75f, 0.8f, 0.9f};
    atmosphere.horizon = {0.75f, 0.8f, 0.9f};
    // Shapes within the depth range are some 40000 units from the camera at most along z, so fog
    // starting this far out does not tint them.
    atmosphere.fogStart = 1e8f;
    atmosphere.fogEnd = 2e8f;
    // The sun's direction is saved because SetAtmosphere does not set it, while it does rewrite
    // the sky colours and fog on the next Draw.
    const Engine::Vector3 sun = atmosphere.towardsSun;
    atmosphere.towardsSun = {-0.45f, 0.65f, 0.6f};
    view.view = Engine::Matrix4(1.0f);
    // One unit is one pixel, with the origin at the bottom left. The wide depth range keeps deep
    // models from being clipped.
    view.projection =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -20000.0f, 20000.0f);
    view.cameraPosition = {width * 0.5f, height * 0.5f, 20000.0f};
    view.shadows = false;
    view.road.valid = false;
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    // The scissor holds two corners, not a size: (100, 50, 300, 250) gives a box of 200 by 200. A
    // reversed pair becomes zero, since GL rejects negative sizes.
    glScissor(static_cast<GLint>(scissor.x), static_cast<GLint>(scissor.y),
              static_cast<GLsizei>(std::max(0.0f, scissor.z - scissor.x)),
              static_cast<GLsizei>(std::max(0.0f, scissor.w - scissor.y)));
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    DrawShapes(view, Engine::Matrix4(1.0f), false, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawShapes(view, Engine::Matrix4(1.0f), false, true);
    // The scissor test stays on here; Draw, Compose and PresentComposed set it for themselves.
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    atmosphere.towardsSun = sun;
}

void SceneRenderer::SetAtmosphere(const RenderList& list) {
    atmosphere.zenith = list.clearColor;
    if (list.fog) {
        atmosphere.horizon = list.fogColor;
        atmosphere.fogStart = list.fogStart;
        // The fog spans at least one unit, so its range cannot be empty or reversed.
        atmosphere.fogEnd = std::max(list.fogEnd, list.fogStart + 1.0f);
    } else {
        // Without fog, the horizon is the clear colour taken 55% of the way to white: a channel of
        // 0.2 becomes 0.64.
        atmosphere.horizon = glm::mix(list.clearColor, Engine::Vector3(1.0f), 0.55f);
        // Distance haze stands in for fog and is complete just before the far plane, which hides
        // shapes being clipped there. A far clip of 200 gives 110 to 196.
        atmosphere.fogStart = list.farClip * 0.55f;
        atmosphere.fogEnd = list.farClip * 0.98f;
    }
}

// Updates the kept world frame and returns the window rectangle that now needs composing, empty
// when nothing changed. Nothing reaches the window until Compose is called.
PixelRect SceneRenderer::Draw(const RenderList& list, int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return {};
    SetAtmosphere(list);
    // The world is drawn into a frame of its own that is kept from frame to frame: smoothed or
    // scaled up on its way to the window (resolved from its samples, or through the post pass)
    // when it is composed, and redrawn only where it changed.
    const float scale = std::clamp(quality_.renderScale, 0.25f, 1.0f);
    // Rounded to the nearest pixel and never below one: 1920 by 1080 at a scale of 0.75 gives 1440
    // by 810.
    const int drawWidth = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
    const int drawHeight = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
    const bool scaled = drawWidth != width || drawHeight != height;
    smoothing_ = quality_.smoothing;
    // The multisampled path works at window size and resolves one to one, so a scaled frame uses
    // the post filter instead. The choice is kept in smoothing_ because Compose needs it too.
    if (scaled && smoothing_ == QualitySettings::Smoothing::Multisample)
        smoothing_ = QualitySettings::Smoothing::PostFilter;
    const bool multisampled = smoothing_ == QualitySettings::Smoothing::Multisample;
    worldReady_ = multisampled ? multisampled_.Make(width, height, 4) && resolved_.Make(width, height, 0)
                               : resolved_.Make(drawWidth, drawHeight, 0);
    if (!worldReady_) {
        // Reported once, as this path could otherwise log on each frame.
        if (!toldNoFrame_)
            Engine::Console::Error("desktop: the world's frame could not be made; only the UI is drawn");
        toldNoFrame_ = true;
        // No world was drawn, so nothing may be compared against it later. Returning the full
        // window lets Compose fill it with the plain horizon colour.
        changes_.Forget();
        return {0, 0, width, height};
    }
    const Frame& world = multisampled ? multisampled_ : resolved_;
    const int frameWidth = world.width, frameHeight = world.height;

    const bool shadows = list.hasCamera && list.shadows && shadowFramebuffer_ && quality_.shadowTaps > 0;
    const PixelRect window{0, 0, width, height};
    const PixelRect changed = changes_.Compare(list, width, height, shadows);
    // The kept frame already shows this picture, so no drawing is needed.
    if (changed.Empty()) return {};
    const bool whole = changed == window;
    // The frame's texels under the changed pixels, rounded outwards.
    const float toFrameX = static_cast<float>(frameWidth) / static_cast<float>(width);
    const float toFrameY = static_cast<float>(frameHeight) / static_cast<float>(height);
    // With a factor of 0.75, changed pixels 100 to 200 become texels 74 to 151. The extra texel on
    // each side covers rounding, and the intersection keeps the box inside the frame.
    const PixelRect redrawn =
        PixelRect{static_cast<int>(std::floor(static_cast<float>(changed.x0) * toFrameX)) - 1,
                  static_cast<int>(std::floor(static_cast<float>(changed.y0) * toFrameY)) - 1,
                  static_cast<int>(std::ceil(static_cast<float>(changed.x1) * toFrameX)) + 1,
                  static_cast<int>(std::ceil(static_cast<float>(changed.y1) * toFrameY)) + 1}
            .Intersect({0, 0, frameWidth, frameHeight});

    const Engine::Matrix4 lightViewProjection = LightViewProjection(list);
    // Only a change of the whole world can move a shadow (a moved caster changes it all).
    glDisable(GL_SCISSOR_TEST);  // whatever the UI left on
    // A partial redraw reads the depth map left by the last full one. This pass binds another
    // framebuffer and viewport, so it has to precede the two calls below.
    if (shadows && whole) DrawShadowMap(list, lightViewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, world.framebuffer->id);
    glViewport(0, 0, frameWidth, frameHeight);
    if (!whole) {
        // The scissor limits the clear as well as the draws, so the rest of the kept frame
        // survives.
        glEnable(GL_SCISSOR_TEST);
        glScissor(redrawn.x0, redrawn.y0, redrawn.x1 - redrawn.x0, redrawn.y1 - redrawn.y0);
    }
    glClearColor(atmosphere.horizon.x, atmosphere.horizon.y, atmosphere.horizon.z, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (list.hasCamera) {
        glDisable(GL_CULL_FACE);  // flat normals face the camera; no winding to keep right
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        // Opaque shapes come first to fill the depth, then the sky where they left gaps, then
        // see-through shapes and particles, which need the finished background to blend with.
        DrawShapes(list, lightViewProjection, shadows, false);
        DrawSky(list);
        glEnable(GL_DEPTH_TEST);
        // See-through shapes are hidden by opaque ones but do not hide each other.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawShapes(list, lightViewProjection, shadows, true);
        glDepthMask(GL_TRUE);
        DrawParticles(list);
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
    }
    if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer->id);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.framebuffer->id);
        // Resolving samples requires source and destination rectangles of the same size, so the
        // redrawn box is used for both and the rest of resolved_ is kept.
        glBlitFramebuffer(redrawn.x0, redrawn.y0, redrawn.x1, redrawn.y1, redrawn.x0, redrawn.y0, redrawn.x1,
                          redrawn.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A window pixel composed from the frame reads its texels around it: two when scaled up,
    // up to six along an edge through the post filter.
    int reach = 0;
    // For a frame at 0.75 scale the filter reach is ceil(6 / 0.75) + 1 = 9 window pixels, and
    // without the filter ceil(2 / 0.75) + 1 = 4.
    if (smoothing_ == QualitySettings::Smoothing::PostFilter)
        reach = static_cast<int>(std::ceil(6.0f / std::min(toFrameX, toFrameY))) + 1;
    else if (scaled)
        reach = static_cast<int>(std::ceil(2.0f / std::min(toFrameX, toFrameY))) + 1;
    // Pixels just outside the change also sample the redrawn texels, so the rectangle grows by the
    // reach; otherwise a seam would remain around it.
    return whole ? window : changed.Grown(reach).Intersect(window);
}

// Brings one rectangle of the world frame to the target, then clears the depth and stencil there.
// Pixels outside the rectangle are left as they are.
void SceneRenderer::Compose(GLuint target, int width, int height, const PixelRect& rect, const Veil& veil) {
    if (!ready_ || rect.Empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    const bool whole = rect == PixelRect{0, 0, width, height};
    if (whole) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Needed by the depth clear at the end, which the mask would otherwise block.
    glDepthMask(GL_TRUE);
    if (!worldReady_) {
        // The veil scales the colour and then adds to it; the fallback fill applies the same sum
        // so a fade still works without a world frame.
        const Engine::Vector3 c = atmosphere.horizon * veil.keep + veil.add;
        glClearColor(c.x, c.y, c.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (resolved_.width == width && resolved_.height == height &&
               smoothing_ != QualitySettings::Smoothing::PostFilter && !veil.Any()) {
        // A frame of the window's size and kind is copied across as it is.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.framebuffer->id);
        // A blit cannot apply a veil or filter, so this path is taken only when neither is wanted.
        glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, rect.y0, rect.x1, rect.y1,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    } else {
        // A plain copy has a program of its own: a software rasteriser pays for a branch on
        // every pixel, and the copy is most of what a scaled frame adds.
        const bool smooth = smoothing_ == QualitySettings::Smoothing::PostFilter;
        // Both programs share the frame and veil uniforms; the ones set further down belong to
        // just one of them.
        GlProgram& program = smooth ? postProgram_ : copyProgram_;
        program.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, resolved_.colour);
        glUniform1i(program.Uniform("uFrame"), 0);
        glUniform1f(program.Uniform("uVeilKeep"), veil.keep);
        SetVec3(program.Uniform("uVeilAdd"), veil.add);
        if (smooth) {
            // The size of one frame texel in texture coordinates, with which the filter steps to
            // its neighbours.
            glUniform2f(program.Uniform("uTexel"), 1.0f / static_cast<float>(resolved_.width),
                        1.0f / static_cast<float>(resolved_.height));
        } else {
            glUniform2f(program.Uniform("uFrameSize"), static_cast<float>(resolved_.width),
                        static_cast<float>(resolved_.height));
            // The enlargement factor, never below 1: a frame 1440 wide in a window of 1920 gives
            // about 1.33.
            glUniform1f(program.Uniform("uSharpness"),
                        std::max(1.0f, static_cast<float>(width) / static_cast<float>(resolved_.width)));
        }
        glBindVertexArray(skyVao_->id);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // Unbound so that the texture is not still bound for reading when the next Draw renders
        // into it.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The depth starts clear for what the UI draws in 3D.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Gives an off-screen target for Compose, remade when the size changes. Failure returns 0, which
// is also GL's name for the window's own framebuffer, so passing it on draws straight to the
// window.
GLuint SceneRenderer::ComposedFrame(int width, int height) {
    if (!ready_ || width <= 0 || height <= 0 || !composed_.Make(width, height, 0, GL_RGB8)) return 0;
    return composed_.framebuffer->id;
}

// Copies the composed frame to the window, or does nothing if there is none. The size should be
// the one given to ComposedFrame, because the copy is one to one.
void SceneRenderer::PresentComposed(int width, int height) {
    if (!composed_.framebuffer) return;
    glDisable(GL_SCISSOR_TEST);  // a blit is cut by the scissor too
    glBindFramebuffer(GL_READ_FRAMEBUFFER, composed_.framebuffer->id);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Drawing
