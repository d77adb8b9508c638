/*
 * Draws a RenderList with OpenGL: a shadow map seen from the sun, then sky, instanced shapes and
 * blended particles. Init has to succeed once with a current GL context; until then both Draw and
 * DrawInUi return without drawing. The shadow and shape passes share one instance buffer and the
 * tables shapeStart_ and shapeCount_, so each pass uploads its own instances before drawing. The
 * member atmosphere holds the light, sky and fog values the shaders get; Draw refreshes part of it
 * from the list, and DrawInUi replaces part of it for models in the UI.
 */
#include "desktop/SceneRenderer.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/SceneShaders.h"

namespace Desktop {
namespace {

constexpr int kShapeCount = static_cast<int>(MeshShape::Count);

void SetVec3(GLint location, const Engine::Vector3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

// Returns false as soon as one program fails to build; ready_ then stays as it was and no buffers
// are made.
bool SceneRenderer::Init() {
    if (!litProgram_.Build("lit", Shaders::kLitVertex, Shaders::kLitFragment) ||
        !shadowProgram_.Build("shadow", Shaders::kShadowVertex, Shaders::kShadowFragment) ||
        !skyProgram_.Build("sky", Shaders::kSkyVertex, Shaders::kSkyFragment) ||
        !particleProgram_.Build("particles", Shaders::kParticleVertex, Shaders::kParticleFragment))
        return false;

    instanceBuffer_ = std::make_unique<GlBuffer>();
    for (int s = 0; s < kShapeCount; ++s) {
        Mesh& mesh = meshes_[static_cast<std::size_t>(s)];
        const std::vector<Engine::Vector3> triangles = BuildShapeTriangles(static_cast<MeshShape>(s));
        mesh.vao = std::make_unique<GlVertexArray>();
        mesh.vertices = std::make_unique<GlBuffer>();
        mesh.count = static_cast<GLsizei>(triangles.size());
        glBindVertexArray(mesh.vao->id);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices->id);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(Engine::Vector3)),
                     triangles.data(), GL_STATIC_DRAW);
        // Attribute 0 is the corner position, read from this shape's own static buffer.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Engine::Vector3), nullptr);
        // Attributes 1 to 6 are four vec4 matrix columns, the colour and the parameters. A divisor
        // of 1 advances them once per instance; their pointers are set at draw time by
        // BindInstanceRun.
        for (GLuint a = 1; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);

    // Has no attributes, but a core profile refuses to draw without a vertex array bound.
    skyVao_ = std::make_unique<GlVertexArray>();

    // Particles: one corner quad, instanced with position and size, colour and stretch.
    particleVao_ = std::make_unique<GlVertexArray>();
    particleBuffer_ = std::make_unique<GlBuffer>();
    // Two triangles that cover the square from -1 to 1.
    static const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindVertexArray(particleVao_->id);
    GLuint cornerId = 0;
    glGenBuffers(1, &cornerId);
    glBindBuffer(GL_ARRAY_BUFFER, cornerId);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this bind has to
    // come after attribute 0 is set and before the next three.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_->id);
    // Eleven floats, 44 bytes: position and size at byte 0, colour at 16, stretch at 32.
    // DrawParticles has to write them in this order.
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
    // Must come before the delete below: deleting a buffer while its vertex array is bound would
    // detach it from that array.
    glBindVertexArray(0);
    // The corner buffer lives as long as the VAO that references it; GL keeps it alive after
    // the name is deleted.
    glDeleteBuffers(1, &cornerId);

    // The sun's depth map, compared in hardware for filtered shadows.
    shadowTexture_ = std::make_unique<GlTexture>();
    glBindTexture(GL_TEXTURE_2D, shadowTexture_->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // With the compare mode set below, a linear lookup blends the results of neighbouring depth
    // tests rather than the depths themselves, which softens the shadow edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFramebuffer_ = std::make_unique<GlFramebuffer>();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_->id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_->id, 0);
    // The framebuffer has depth only. Without these two calls, older GL versions treat it as
    // incomplete for lack of a colour attachment.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Starting capacity, not a limit: both vectors grow when a scene needs more.
    instances_.reserve(4096);
    particleData_.reserve(4096 * 11);
    ready_ = true;
    return true;
}

// Fills the shared buffer and the run tables that the following draws read. With castersOnly,
// items that cast no shadow are left out of both, so the tables match only the most recent upload.
void SceneRenderer::UploadInstances(const RenderList& list, bool castersOnly) {
    // Counting sort by shape, so each shape is one instanced draw.
    shapeCount_.fill(0);
    for (const RenderItem& item : list.items)
        if (!castersOnly || item.castShadows) ++shapeCount_[static_cast<std::size_t>(item.shape)];
    // Each run starts where the previous one ends: counts of 2, 0 and 3 give starts 0, 2 and 2.
    int start = 0;
    for (int s = 0; s < kShapeCount; ++s) {
        shapeStart_[static_cast<std::size_t>(s)] = start;
        start += shapeCount_[static_cast<std::size_t>(s)];
    }
    instances_.resize(static_cast<std::size_t>(start));
    // A separate cursor per shape, advanced as items are placed; shapeStart_ itself must survive
    // for the draws. Items of one shape keep the order of the list.
    std::array<int, kShapeCount> next = shapeStart_;
    for (const RenderItem& item : list.items) {
        if (castersOnly && !item.castShadows) continue;
        Instance& instance =
            instances_[static_cast<std::size_t>(next[static_cast<std::size_t>(item.shape)]++)];
        // glm stores matrices by column, which is the order the four matrix attributes expect.
        std::memcpy(instance.model, glm::value_ptr(item.model), sizeof instance.model);
        std::memcpy(instance.color, glm::value_ptr(item.color), sizeof instance.color);
        instance.params[0] = static_cast<float>(item.surface);
        instance.params[1] = item.receiveShadows ? 1.0f : 0.0f;
        instance.params[2] = 0.0f;
        instance.params[3] = 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_->id);
    // New storage on every upload lets the driver keep the old contents for draws still in flight,
    // such as those of the shadow pass.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);
}

namespace {

// Points the instance attributes of the bound vertex array at the shape's run of instances.
void BindInstanceRun(int first) {
    // 24 floats, 96 bytes, which has to equal the size of Instance. A run starting at instance 5
    // begins at byte 480. Moving the pointers does the work of a base instance, which GL offers
    // only from 4.2.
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
    // Only the heading matters, so looking up or down does not pull the box nearer. A camera
    // looking straight down has no heading and falls back to +z, as normalizing a zero vector
    // would give NaN.
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-3f) forward = {0, 0, 1};
    forward = glm::normalize(forward);
    // Centres the box 22 units ahead on the ground, since little behind the camera is seen.
    Engine::Vector3 focus = list.cameraPosition + forward * 22.0f;
    focus.y = 0.0f;
    const float extent = 38.0f;
    const Engine::Vector3 towardsSun = glm::normalize(atmosphere.towardsSun);
    // lookAt breaks down when up is parallel to the view direction, so a sun almost overhead uses
    // the x axis instead.
    const Engine::Vector3 up =
        std::abs(towardsSun.y) > 0.99f ? Engine::Vector3(1, 0, 0) : Engine::Vector3(0, 1, 0);
    // Looks from the origin, not from the focus, so the light's axes stay put while the camera
    // moves and the snapping below has a fixed grid.
    Engine::Matrix4 view = glm::lookAt(Engine::Vector3(0.0f), -towardsSun, up);
    Engine::Vector4 centre = view * Engine::Vector4(focus, 1.0f);
    // The box is 76 units wide; a map of 2048 texels, for example, would give about 0.037 units
    // per texel.
    const float texel = 2.0f * extent / kShadowSize;
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    // The view looks along -z, so the focus lies at distance -centre.z. The range reaches 120
    // units to either side of it, to take in casters between the sun and the ground.
    const Engine::Matrix4 projection = glm::ortho(centre.x - extent, centre.x + extent, centre.y - extent,
                                                  centre.y + extent, -centre.z - 120.0f, -centre.z + 120.0f);
    return projection * view;
}

void SceneRenderer::DrawSky(const RenderList& list) {
    skyProgram_.Use();
    // Undoes projection and view together, so that screen positions can be turned back into world
    // directions.
    const Engine::Matrix4 inverse = glm::inverse(list.projection * list.view);
    glUniformMatrix4fv(skyProgram_.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    SetVec3(skyProgram_.Uniform("uZenith"), atmosphere.zenith);
    SetVec3(skyProgram_.Uniform("uHorizon"), atmosphere.horizon);
    SetVec3(skyProgram_.Uniform("uTowardsSun"), glm::normalize(atmosphere.towardsSun));
    SetVec3(skyProgram_.Uniform("uSunColor"), atmosphere.sunColor);
    // The sky neither tests nor writes depth, so everything drawn later covers it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_->id);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // DrawShapes does not set the mask itself and would write no depth without this.
    glDepthMask(GL_TRUE);
}

// Leaves the viewport at the size of the map; Draw sets it back.
void SceneRenderer::DrawShadowMap(const RenderList& list, const Engine::Matrix4& lightViewProjection) {
    UploadInstances(list, true);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_->id);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, so that lit faces do not shadow
    // themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowProgram_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    for (int s = 0; s < kShapeCount; ++s) {
        const int count = shapeCount_[static_cast<std::size_t>(s)];
        if (count == 0) continue;
        const Mesh& mesh = meshes_[static_cast<std::size_t>(s)];
        glBindVertexArray(mesh.vao->id);
        // The buffer binding is not part of the vertex array, and BindInstanceRun points the
        // attributes at whatever is bound here.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_->id);
        BindInstanceRun(shapeStart_[static_cast<std::size_t>(s)]);
        glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::DrawShapes(const RenderList& list, const Engine::Matrix4& lightViewProjection) {
    // Uploads again even after the shadow pass, since that one held the casters only.
    UploadInstances(list, false);
    litProgram_.Use();
    const Engine::Matrix4 viewProjection = list.projection * list.view;
    glUniformMatrix4fv(litProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(litProgram_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    SetVec3(litProgram_.Uniform("uCameraPosition"), list.cameraPosition);
    SetVec3(litProgram_.Uniform("uTowardsSun"), glm::normalize(atmosphere.towardsSun));
    SetVec3(litProgram_.Uniform("uSunColor"), atmosphere.sunColor);
    SetVec3(litProgram_.Uniform("uZenith"), atmosphere.zenith);
    SetVec3(litProgram_.Uniform("uHorizon"), atmosphere.horizon);
    SetVec3(litProgram_.Uniform("uGround"), atmosphere.ground);
    glUniform1f(litProgram_.Uniform("uFogStart"), atmosphere.fogStart);
    glUniform1f(litProgram_.Uniform("uFogEnd"), atmosphere.fogEnd);
    glUniform1i(litProgram_.Uniform("uShadows"), list.shadows ? 1 : 0);
    glUniform1f(litProgram_.Uniform("uShadowTexel"), 1.0f / kShadowSize);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_->id);
    glUniform1i(litProgram_.Uniform("uShadowMap"), 0);
    // At most 8 lines are sent. Ten lanes would give 9 lines, and the one with the largest z would
    // be left out.
    const int lines = std::min<int>(8, static_cast<int>(list.road.laneLinesZ.size()));
    // With no valid lanes the count is 0, whatever the list still holds.
    glUniform1i(litProgram_.Uniform("uLaneLineCount"), list.road.valid ? lines : 0);
    if (lines > 0) glUniform1fv(litProgram_.Uniform("uLaneLinesZ"), lines, list.road.laneLinesZ.data());
    glUniform2f(litProgram_.Uniform("uRoadEdges"), list.road.edgeLeftZ, list.road.edgeRightZ);
    glUniform1i(litProgram_.Uniform("uHasRoadEdges"), list.road.valid ? 1 : 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int s = 0; s < kShapeCount; ++s) {
        const int count = shapeCount_[static_cast<std::size_t>(s)];
        if (count == 0) continue;
        const Mesh& mesh = meshes_[static_cast<std::size_t>(s)];
        glBindVertexArray(mesh.vao->id);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_->id);
        BindInstanceRun(shapeStart_[static_cast<std::size_t>(s)]);
        glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, count);
    }
}

void SceneRenderer::DrawParticles(const RenderList& list) {
    if (list.particles.empty()) return;
    // Keeps its capacity, so a steady number of particles allocates nothing.
    particleData_.clear();
    for (const ParticleItem& p : list.particles)
        particleData_.insert(particleData_.end(),
                             {p.position.x, p.position.y, p.position.z, p.size, p.color.x, p.color.y,
                              p.color.z, p.color.w, p.stretch.x, p.stretch.y, p.stretch.z});
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_->id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
    particleProgram_.Use();
    glUniformMatrix4fv(particleProgram_.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(list.view));
    glUniformMatrix4fv(particleProgram_.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(list.projection));
    glEnable(GL_DEPTH_TEST);
    // Particles are still hidden by shapes in front of them, but write no depth, so overlapping
    // ones blend instead of cutting holes in each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particleVao_->id);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.particles.size()));
    glDepthMask(GL_TRUE);
}

// Draws models whose matrices are in pixels, y upwards, over the picture already there: it clears
// depth but not colour. It overwrites the camera, shadow flag and road flag of the list passed in.
void SceneRenderer::DrawInUi(RenderList& view, int width, int height, const Engine::Vector4& scissor) {
    if (!ready_ || view.items.empty()) return;
    atmosphere.zenith = {0.75f, 0.8f, 0.9f};
    atmosphere.horizon = {0.75f, 0.8f, 0.9f};
    // Puts the fog far beyond the 40000 units of depth used here, so it does not tint the model.
    atmosphere.fogStart = 1e8f;
    atmosphere.fogEnd = 2e8f;
    // Only the sun is saved, because SetAtmosphere rewrites the zenith, horizon and fog on each
    // Draw but leaves the sun alone.
    const Engine::Vector3 sun = atmosphere.towardsSun;
    atmosphere.towardsSun = {-0.45f, 0.65f, 0.6f};
    view.view = Engine::Matrix4(1.0f);
    view.projection =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -20000.0f, 20000.0f);
    view.cameraPosition = {width * 0.5f, height * 0.5f, 20000.0f};
    view.shadows = false;
    view.road.valid = false;
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    // The rectangle comes as min and max corners while GL wants a size: (100, 50, 300, 200)
    // becomes 200 by 150. An inverted one becomes empty, as GL rejects negative sizes.
    glScissor(static_cast<GLint>(scissor.x), static_cast<GLint>(scissor.y),
              static_cast<GLsizei>(std::max(0.0f, scissor.z - scissor.x)),
              static_cast<GLsizei>(std::max(0.0f, scissor.w - scissor.y)));
    glDepthMask(GL_TRUE);
    // The depth clear obeys both the mask and the scissor, so it wipes only the model's rectangle,
    // and the model is not hidden by depths left from earlier drawing.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    // The light matrix is a placeholder, as shadows were switched off above.
    DrawShapes(view, Engine::Matrix4(1.0f));
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    atmosphere.towardsSun = sun;
}

void SceneRenderer::SetAtmosphere(const RenderList& list) {
    atmosphere.zenith = list.clearColor;
    if (list.fog) {
        atmosphere.horizon = list.fogColor;
        atmosphere.fogStart = list.fogStart;
        // Keeps the fog at least one unit deep, even when the list's end lies at or before its
        // start.
        atmosphere.fogEnd = std::max(list.fogEnd, list.fogStart + 1.0f);
    } else {
        // Without fog the horizon is the clear colour mixed 55 percent towards white, and distance
        // still fades: a far clip of 200 fades from 110 to 196, finishing just before shapes are
        // cut off.
        atmosphere.horizon = glm::mix(list.clearColor, Engine::Vector3(1.0f), 0.55f);
        atmosphere.fogStart = list.farClip * 0.55f;
        atmosphere.fogEnd = list.farClip * 0.98f;
    }
}

// Sky comes first because it ignores depth, shapes next to fill the depth buffer, and particles
// last to blend over both.
void SceneRenderer::Draw(const RenderList& list, int width, int height) {
    if (!ready_) return;
    SetAtmosphere(list);
    glViewport(0, 0, width, height);
    glClearColor(atmosphere.horizon.x, atmosphere.horizon.y, atmosphere.horizon.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Without a camera the frame is just the cleared background.
    if (!list.hasCamera) return;
    glDisable(GL_CULL_FACE);  // flat normals face the camera; no winding to keep right

    const Engine::Matrix4 lightViewProjection = LightViewProjection(list);
    if (list.shadows) {
        DrawShadowMap(list, lightViewProjection);
        // The shadow pass left the viewport at the map's size.
        glViewport(0, 0, width, height);
    }
    DrawSky(list);
    DrawShapes(list, lightViewProjection);
    DrawParticles(list);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace Desktop
