#include "app/desktop/SceneGatherer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace Desktop {
namespace {

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }
bool StartsWith(const std::string& text, const char* word) { return text.rfind(word, 0) == 0; }

MeshShape ToMeshShape(Engine::MeshShape shape) {
    switch (shape) {
        case Engine::MeshShape::Box: return MeshShape::Box;
        case Engine::MeshShape::Cylinder:
        case Engine::MeshShape::Wheel: return MeshShape::Cylinder;
        case Engine::MeshShape::Sphere: return MeshShape::Sphere;
        case Engine::MeshShape::Plane: return MeshShape::Plane;
    }
    return MeshShape::Box;
}

Engine::Vector3 Rgb(const Engine::Vector4& c) { return {c.x, c.y, c.z}; }

}  // namespace

void SceneGatherer::Gather(Engine::Scene& scene, float aspect, RenderList& out) {
    out.Clear();
    time_ = static_cast<float>(scene.time().time);
    out.time = time_;
    if (const Engine::Camera* camera = Engine::Camera::Main(scene)) {
        out.view = camera->ViewMatrix();
        out.projection = camera->ProjectionMatrix(aspect);
        out.cameraPosition = camera->transform().position();
        out.cameraForward = camera->transform().Forward();
        out.farClip = camera->farClip;
        out.clearColor = Rgb(camera->clearColor);
        out.fog = camera->fog;
        out.fogColor = Rgb(camera->fogColor);
        out.fogStart = camera->fogStart;
        out.fogEnd = camera->fogEnd;
        out.hasCamera = true;
    }
    for (const Engine::SceneObject* root : scene.Roots())
        if (root->activeInHierarchy()) {
            FindLanes(*root, out);
            Visit(*root, Context{}, out);
        }
    particles_.EndFrame();
}

void SceneGatherer::FindLanes(const Engine::SceneObject& object, RenderList& out) {
    if (out.road.valid) return;
    if (object.name() == "Lanes") {
        for (const Engine::SceneObject* lane : object.Children())
            if (StartsWith(lane->name(), "Lane")) out.road.laneLinesZ.push_back(lane->transform().position().z);
        std::vector<float>& z = out.road.laneLinesZ;
        if (z.size() >= 2) {
            // Lane centres → the lines between them and the two edges half a lane outside.
            std::sort(z.begin(), z.end());
            const float half = 0.5f * (z[1] - z[0]);
            out.road.edgeLeftZ = z.front() - half;
            out.road.edgeRightZ = z.back() + half;
            for (std::size_t i = 0; i + 1 < z.size(); ++i) z[i] = 0.5f * (z[i] + z[i + 1]);
            z.pop_back();
            out.road.valid = true;
        } else {
            z.clear();
        }
        return;
    }
    for (const Engine::SceneObject* child : object.Children())
        if (child->activeInHierarchy()) FindLanes(*child, out);
}

void SceneGatherer::Visit(const Engine::SceneObject& object, Context context, RenderList& out) {
    const std::string& name = object.name();
    if (Contains(name, "Light")) context.glow = true;
    if (name == "LightBar") context.lightBar = true;
    if (StartsWith(name, "Road")) context.road = true;
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const Engine::MeshRenderer*>(component.get())) {
            AddMesh(*mesh, context, out);
            if (context.lightBar) ++context.lampIndex;
        } else if (const auto* effect = dynamic_cast<const Engine::ParticleEffect*>(component.get())) {
            particles_.Emit(*effect, time_, out.particles);
        }
    }
    int lamp = context.lampIndex;
    for (const Engine::SceneObject* child : object.Children()) {
        if (!child->activeInHierarchy()) continue;
        Context childContext = context;
        childContext.lampIndex = lamp++;
        Visit(*child, childContext, out);
    }
}

void SceneGatherer::AddMesh(const Engine::MeshRenderer& mesh, const Context& context, RenderList& out) {
    RenderItem item;
    item.model = mesh.ShapeToWorldMatrix();
    item.color = mesh.DrawColor();
    item.shape = ToMeshShape(mesh.shape);
    item.castShadows = mesh.castShadows;
    item.receiveShadows = mesh.receiveShadows;
    if (context.road) item.surface = SurfaceKind::Road;
    if (context.glow) {
        item.surface = SurfaceKind::Emissive;
        item.castShadows = false;
    }
    if (context.lightBar) {
        // Alternate lamps swap between red and blue four times a second, dimming in between.
        const bool phase = std::fmod(time_ * 4.0f, 2.0f) < 1.0f;
        const bool red = (context.lampIndex % 2 == 0) == phase;
        const float pulse = 0.55f + 0.45f * std::abs(std::sin(time_ * 4.0f * 3.14159265f));
        item.color = red ? Engine::Vector4(1.0f, 0.12f, 0.1f, 1.0f) * pulse : Engine::Vector4(0.15f, 0.35f, 1.0f, 1.0f) * pulse;
        item.color.w = 1.0f;
    }
    out.items.push_back(item);
    if (mesh.shape == Engine::MeshShape::Wheel) {
        // A wheel: a dark tyre with a hub of the designer's colour on both faces.
        out.items.back().color = Engine::Vector4(0.07f, 0.07f, 0.08f, item.color.w);
        RenderItem hub = item;
        hub.model = item.model * glm::scale(Engine::Matrix4(1.0f), Engine::Vector3(0.58f, 1.04f, 0.58f));
        hub.castShadows = false;
        out.items.push_back(hub);
    }
}

}  // namespace Desktop
