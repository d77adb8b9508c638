#include "app/desktop/SceneGatherer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/DemoMesh.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace Desktop {
namespace {

Engine::Matrix4 LocalMatrix(const Engine::Transform& t) {
    return glm::translate(Engine::Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Engine::Matrix4(1.0f), t.localScale());
}

}  // namespace

void SceneGatherer::Gather(Engine::Scene& scene, float aspect, RenderList& out) {
    out.Clear();
    out.time = static_cast<float>(scene.time().time);
    for (const Engine::SceneObject* root : scene.Roots())
        if (root->activeInHierarchy()) Visit(*root, Engine::Matrix4(1.0f), aspect, out);
}

void SceneGatherer::Visit(const Engine::SceneObject& object, const Engine::Matrix4& parentWorld, float aspect,
                          RenderList& out) {
    const Engine::Matrix4 world = parentWorld * LocalMatrix(object.transform());
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const DemoMesh*>(component.get())) {
            RenderItem item;
            item.model = world;
            item.color = mesh->colour;
            item.shape = mesh->shape;
            item.surface = mesh->surface;
            out.items.push_back(item);
        }
        if (!out.hasCamera)
            if (const auto* camera = dynamic_cast<const Engine::Camera*>(component.get())) {
                // The world is left-handed (the camera looks along +z); GL eye space looks
                // along -z, so the view mirrors z.
                const Engine::Vector3 position(world[3]);
                const Engine::Matrix4 rotation = glm::mat4_cast(object.transform().rotation());
                const Engine::Matrix4 cameraWorld = glm::translate(Engine::Matrix4(1.0f), position) * rotation;
                out.view = glm::scale(Engine::Matrix4(1.0f), Engine::Vector3(1, 1, -1)) * glm::inverse(cameraWorld);
                const float nearClip = std::max(camera->nearClip, 0.01f);
                const float farClip = std::max(camera->farClip, nearClip + 1.0f);
                const float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
                out.projection = glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
                out.cameraPosition = position;
                out.cameraForward = Engine::Vector3(rotation * Engine::Vector4(0, 0, 1, 0));
                out.farClip = farClip;
                out.hasCamera = true;
            }
    }
    for (const Engine::SceneObject* child : object.Children())
        if (child->activeInHierarchy()) Visit(*child, world, aspect, out);
}

}  // namespace Desktop
