#include "app/desktop/DemoScene.h"

#include "app/desktop/DemoMesh.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace Desktop {
namespace {

using Engine::Vector3;
using Engine::Vector4;

Engine::SceneObject& Shape(Engine::Scene& scene, Engine::SceneObject* parent, MeshShape shape, Vector3 position,
                           Vector3 scale, Vector4 colour, SurfaceKind surface = SurfaceKind::Lit) {
    Engine::SceneObject& o = scene.CreateObject("shape", parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    DemoMesh& mesh = o.AddComponent<DemoMesh>();
    mesh.shape = shape;
    mesh.colour = colour;
    mesh.surface = surface;
    return o;
}

void Car(Engine::Scene& scene, Vector3 at, Vector4 body) {
    Engine::SceneObject& car = scene.CreateObject("car");
    car.transform().SetLocalPosition(at);
    Shape(scene, &car, MeshShape::Box, {0, 0.55f, 0}, {4.2f, 0.7f, 1.9f}, body);
    Shape(scene, &car, MeshShape::Box, {0.3f, 1.15f, 0}, {2.2f, 0.6f, 1.7f}, body * 0.9f + Vector4(0, 0, 0, 0.1f));
    Shape(scene, &car, MeshShape::Box, {-0.82f, 1.15f, 0}, {0.05f, 0.5f, 1.55f}, {0.15f, 0.2f, 0.28f, 1});
    for (float x : {-1.35f, 1.35f})
        for (float z : {-0.95f, 0.95f})
            Shape(scene, &car, MeshShape::Cylinder, {x, 0.38f, z}, {0.76f, 0.3f, 0.76f}, {0.08f, 0.08f, 0.08f, 1})
                .transform()
                .SetLocalRotation(Engine::EulerDegrees(90, 0, 0));
}

}  // namespace

void BuildDemoScene(Engine::Scene& scene) {
    Engine::SceneObject& camera = scene.CreateObject("Main Camera");
    camera.transform().SetLocalPosition({12.0f, 5.5f, 0.0f});
    camera.transform().SetLocalRotation(Engine::EulerDegrees(14.0f, -90.0f, 0.0f));
    camera.AddComponent<Engine::Camera>().fieldOfView = 60.0f;

    Shape(scene, nullptr, MeshShape::Plane, {0, -0.02f, 0}, {80, 1, 80}, {0.33f, 0.52f, 0.27f, 1});
    for (int i = 0; i < 30; ++i) {
        const float x = 20.0f - static_cast<float>(i) * 20.0f;
        Shape(scene, nullptr, MeshShape::Box, {x, 0.0f, 0}, {20.0f, 0.1f, 12.0f}, {0.23f, 0.24f, 0.27f, 1},
              SurfaceKind::Road);
        for (float z : {-6.6f, 6.6f}) Shape(scene, nullptr, MeshShape::Box, {x, 0.4f, z}, {19.0f, 0.8f, 0.4f}, {0.85f, 0.85f, 0.85f, 1});
    }
    Car(scene, {0, 0, 0}, {0.85f, 0.12f, 0.1f, 1});
    Car(scene, {-25, 0, -4}, {0.2f, 0.45f, 0.9f, 1});
    Car(scene, {-45, 0, 4}, {0.95f, 0.8f, 0.2f, 1});
    for (int i = 0; i < 6; ++i)
        Shape(scene, nullptr, MeshShape::Cylinder, {-8.0f - i * 3.0f, 0.8f, 0}, {0.8f, 0.1f, 0.8f}, {1.0f, 0.8f, 0.1f, 1})
            .transform()
            .SetLocalRotation(Engine::EulerDegrees(90, 0, 0));
}

}  // namespace Desktop
