#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "core/Scene.h"

namespace Engine {

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const Vector3 eye = t.position();
    // Left-handed, as the world axes are: forward is +z and +x shows to the right.
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

Matrix4 Camera::ProjectionMatrix(float aspect, float widenDegrees) const {
    if (!(aspect > 0.0f)) aspect = 1.0f;
    const float fov =
        std::clamp(fieldOfView + (std::isfinite(widenDegrees) ? widenDegrees : 0.0f), 1.0f, 179.0f);
    const float nearPlane = nearClip > 0.0f ? nearClip : 0.01f;
    const float farPlane = farClip > nearPlane ? farClip : nearPlane + 1.0f;
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
}

namespace {
// Depth first in scene order, without allocating: a front end may ask every frame.
void FindCameras(const SceneObject& object, Camera*& tagged, Camera*& first) {
    if (tagged || !object.activeInHierarchy()) return;
    for (const auto& component : object.Components()) {
        auto* camera = dynamic_cast<Camera*>(component.get());
        if (!camera || !camera->enabled() || camera->IsDestroyPending()) continue;
        if (object.CompareTag("MainCamera")) {
            tagged = camera;
            return;
        }
        if (!first) first = camera;
    }
    for (const SceneObject* child : object.Children()) FindCameras(*child, tagged, first);
}
}  // namespace

Camera* Camera::Main(const Scene& scene) {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (const SceneObject* root : scene.Roots()) FindCameras(*root, tagged, first);
    return tagged ? tagged : first;
}

}  // namespace Engine
