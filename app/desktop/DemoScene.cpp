#include "app/desktop/DemoScene.h"

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace Desktop {
namespace {

using Engine::MeshShape;
using Engine::Vector3;
using Engine::Vector4;

Engine::MeshRenderer& Shape(Engine::Scene& scene, Engine::SceneObject* parent, const char* name, MeshShape shape,
                            Vector3 position, Vector3 size, Vector4 colour) {
    Engine::SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    Engine::MeshRenderer& mesh = o.AddComponent<Engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.color = colour;
    return mesh;
}

// A car as the game builds them: body, cabin, windows, wheels and lamps. It faces -x.
Engine::SceneObject& Car(Engine::Scene& scene, Vector3 at, Vector4 body, bool police = false) {
    Engine::SceneObject& car = scene.CreateObject(police ? "Police" : "Car");
    car.transform().SetLocalPosition(at);
    Shape(scene, &car, "Body", MeshShape::Box, {0, 0.62f, 0}, {4.2f, 0.72f, 1.9f}, body);
    Shape(scene, &car, "Cabin", MeshShape::Box, {0.35f, 1.25f, 0}, {2.1f, 0.6f, 1.66f}, body * 0.92f);
    const Vector4 glass{0.16f, 0.22f, 0.3f, 1};
    Shape(scene, &car, "Windscreen", MeshShape::Box, {-0.72f, 1.25f, 0}, {0.06f, 0.5f, 1.5f}, glass);
    Shape(scene, &car, "RearWindow", MeshShape::Box, {1.42f, 1.25f, 0}, {0.06f, 0.5f, 1.5f}, glass);
    Shape(scene, &car, "SideWindows", MeshShape::Box, {0.35f, 1.27f, 0}, {1.7f, 0.42f, 1.7f}, glass);
    for (float x : {-1.35f, 1.35f})
        for (float z : {-0.92f, 0.92f}) {
            Engine::MeshRenderer& wheel =
                Shape(scene, &car, "Wheel", MeshShape::Wheel, {x, 0.36f, z}, {0.72f, 0.28f, 0.72f}, {0.75f, 0.75f, 0.78f, 1});
            wheel.rotation = Engine::EulerDegrees(90, 0, 0);
        }
    Engine::SceneObject& rear = scene.CreateObject("RearLights", &car);
    for (float z : {-0.7f, 0.7f}) Shape(scene, &rear, "Lamp", MeshShape::Box, {2.11f, 0.75f, z}, {0.04f, 0.18f, 0.36f}, {0.9f, 0.08f, 0.06f, 1});
    if (police) {
        Engine::SceneObject& bar = scene.CreateObject("LightBar", &car);
        bar.transform().SetLocalPosition({0.35f, 1.62f, 0});
        Shape(scene, &bar, "Lamp", MeshShape::Box, {0, 0, -0.35f}, {0.3f, 0.16f, 0.6f}, {1, 0, 0, 1});
        Shape(scene, &bar, "Lamp", MeshShape::Box, {0, 0, 0.35f}, {0.3f, 0.16f, 0.6f}, {0, 0, 1, 1});
    }
    return car;
}

}  // namespace

void BuildDemoScene(Engine::Scene& scene) {
    Engine::SceneObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({11.0f, 5.0f, 0.0f});
    camera.transform().SetLocalRotation(Engine::EulerDegrees(13.0f, -90.0f, 0.0f));
    Engine::Camera& view = camera.AddComponent<Engine::Camera>();
    view.fieldOfView = 62.0f;
    view.clearColor = {0.27f, 0.5f, 0.86f, 1};
    view.fog = true;
    view.fogColor = {0.8f, 0.87f, 0.95f, 1};
    view.fogStart = 40.0f;
    view.fogEnd = 320.0f;

    Shape(scene, nullptr, "Ground", MeshShape::Plane, {-200, -0.05f, 0}, {900, 1, 900}, {0.36f, 0.55f, 0.3f, 1})
        .castShadows = false;
    Engine::SceneObject& lanes = scene.CreateObject("Lanes");
    for (int i = 0; i < 3; ++i)
        scene.CreateObject("Lane" + std::to_string(i), &lanes).transform().SetLocalPosition({0, 0, 3.6f * (i - 1)});
    for (int i = 0; i < 24; ++i) {
        const float x = 20.0f - static_cast<float>(i) * 20.0f;
        Shape(scene, nullptr, "Road", MeshShape::Box, {x, -0.05f, 0}, {20.0f, 0.1f, 11.6f}, {0.25f, 0.26f, 0.29f, 1})
            .castShadows = false;
        for (float z : {-6.3f, 6.3f})
            Shape(scene, nullptr, "Barrier", MeshShape::Box, {x, 0.45f, z}, {19.6f, 0.5f, 0.3f}, {0.86f, 0.86f, 0.88f, 1});
    }
    Car(scene, {0, 0, 0}, {0.85f, 0.12f, 0.1f, 1});
    Car(scene, {-28, 0, -3.6f}, {0.2f, 0.45f, 0.9f, 1});
    Car(scene, {-52, 0, 3.6f}, {0.95f, 0.8f, 0.2f, 1});
    Car(scene, {7.5f, 0, 3.6f}, {0.95f, 0.95f, 0.97f, 1}, true);
    for (int i = 0; i < 6; ++i) {
        Engine::MeshRenderer& coin = Shape(scene, nullptr, "Coin", MeshShape::Cylinder, {-10.0f - i * 3.0f, 0.9f, 0},
                                           {0.8f, 0.12f, 0.8f}, {1.0f, 0.8f, 0.15f, 1});
        coin.rotation = Engine::EulerDegrees(90, 90, 0);
    }
    Engine::SceneObject& lines = scene.CreateObject("TopSpeedParticles");
    lines.transform().SetLocalRotation(Engine::EulerDegrees(0, -90, 0));
    Engine::ParticleEffect& speed = lines.AddComponent<Engine::ParticleEffect>();
    speed.kind = Engine::ParticleKind::SpeedLines;
    speed.looping = true;
    speed.rate = 60;
    speed.lifetime = 0.5f;
    speed.speed = 40;
    speed.size = 0.2f;
}

}  // namespace Desktop
