// The templates of the road: sectors, traffic groups and their car visuals, police barriers,
// coin groups, power-up pickups and the crash effect; the difficulty levels that group them;
// and the car visuals the player can drive.
#include "actors/CoinGroup.h"
#include "actors/NPCVehicle.h"
#include "actors/PoliceBarrier.h"
#include "actors/SectorTriggers.h"
#include "animation/Animator.h"
#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"
#include "scene/RacingSceneBuild.h"

namespace Vantorel::Scenes::Racing {

using Engine::BoxCollider;
using Engine::MeshShape;
using Engine::Rigidbody;
using Engine::RigidbodyConstraints;
using Engine::Scene;
using Engine::SceneObject;
using Engine::Vector3;
using Engine::Vector4;

namespace {

const Vector4 kAsphalt{0.22f, 0.22f, 0.24f, 1.0f};
const Vector4 kMarking{0.92f, 0.92f, 0.88f, 1.0f};
const Vector4 kGrass{0.25f, 0.55f, 0.22f, 1.0f};
const Vector4 kTireBlack{0.08f, 0.08f, 0.08f, 1.0f};
const Vector4 kGlass{0.35f, 0.45f, 0.55f, 1.0f};
const Vector4 kGold{1.0f, 0.82f, 0.1f, 1.0f};
// Traffic that meets a barrier stops this far before it: room to change lanes between them.
constexpr float kBarrierStopDistance = 35.0f;

BoxCollider& AddBox(SceneObject& object, const Vector3& center, const Vector3& size, bool trigger) {
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.center = center;
    box.size = size;
    box.isTrigger = trigger;
    return box;
}

Rigidbody& AddBody(SceneObject& object, bool kinematic, RigidbodyConstraints constraints) {
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.isKinematic = kinematic;
    body.constraints = constraints;
    return body;
}

// A car drawn from boxes and wheels, facing -x, standing on y = 0.
void CarShapes(Scene& scene, SceneObject& root, const Vector4& paint, float length, float height) {
    Shape(scene, "Body", &root, {0.0f, 0.3f + height * 0.25f, 0.0f}, {length, height * 0.5f, kCarWidth},
          paint);
    Shape(scene, "Cabin", &root, {length * 0.08f, 0.3f + height * 0.7f, 0.0f},
          {length * 0.5f, height * 0.42f, kCarWidth * 0.9f}, kGlass);
    for (int i = 0; i < 4; ++i) {
        const float x = (i < 2 ? -1.0f : 1.0f) * length * 0.32f;
        const float z = (i % 2 == 0 ? -1.0f : 1.0f) * kCarWidth * 0.45f;
        SceneObject& wheel = Shape(scene, "Wheel", &root, {x, 0.35f, z}, {0.7f, 0.3f, 0.7f}, kTireBlack,
                                   static_cast<int>(MeshShape::Wheel));
        wheel.GetComponent<Engine::MeshRenderer>()->rotation = Engine::EulerDegrees(90.0f, 0.0f, 0.0f);
    }
}

// A road sector: the root (start trigger and its volume) holds the road, whose first child is
// the end point where the next sector attaches.
SceneObject& Sector(Scene& scene, const std::string& name, const Vector4& verge) {
    SceneObject& root = scene.CreateTemplate(name);
    root.AddComponent<RacingPrototype::SectorStartTrigger>();
    root.AddComponent<RacingPrototype::SectorEndTrigger>();
    AddBox(root, {-3.0f, 1.5f, 0.0f}, {4.0f, 3.0f, kLaneWidth * kLaneCount + 2.0f}, true);
    SceneObject& road = Shape(scene, "Road", &root, {0.0f, 0.0f, 0.0f},
                              {kSectorLength, 0.1f, kLaneWidth * kLaneCount + 1.5f}, kAsphalt);
    road.GetComponent<Engine::MeshRenderer>()->offset = {-kSectorLength * 0.5f, -0.05f, 0.0f};
    SceneObject& end = scene.CreateObject("EndPoint", &road);
    end.transform().SetLocalPosition({-kSectorLength, 0.0f, 0.0f});
    // Dashed lines between the lanes, solid edges.
    for (int line = 0; line < kLaneCount - 1; ++line) {
        const float z = (kLaneZ[line] + kLaneZ[line + 1]) * 0.5f;
        for (float x = -5.0f; x > -kSectorLength; x -= 12.0f)
            Shape(scene, "Dash", &root, {x, 0.01f, z}, {5.0f, 0.02f, 0.15f}, kMarking);
    }
    const float edge = kLaneWidth * kLaneCount * 0.5f + 0.4f;
    Shape(scene, "EdgeLeft", &root, {-kSectorLength * 0.5f, 0.01f, -edge}, {kSectorLength, 0.02f, 0.2f},
          kMarking);
    Shape(scene, "EdgeRight", &root, {-kSectorLength * 0.5f, 0.01f, edge}, {kSectorLength, 0.02f, 0.2f},
          kMarking);
    Shape(scene, "VergeLeft", &root, {-kSectorLength * 0.5f, -0.08f, -edge - 20.0f},
          {kSectorLength, 0.05f, 40.0f}, verge, static_cast<int>(MeshShape::Box));
    Shape(scene, "VergeRight", &root, {-kSectorLength * 0.5f, -0.08f, edge + 20.0f},
          {kSectorLength, 0.05f, 40.0f}, verge, static_cast<int>(MeshShape::Box));
    return root;
}

void CitySector(Scene& scene, SceneObject& root) {
    const Vector4 colours[] = {{0.55f, 0.5f, 0.45f, 1}, {0.4f, 0.45f, 0.55f, 1}, {0.6f, 0.58f, 0.52f, 1}};
    int k = 0;
    for (float x = -10.0f; x > -kSectorLength; x -= 22.0f, ++k) {
        const float height = 8.0f + static_cast<float>((k * 7) % 5) * 4.0f;
        for (float side : {-1.0f, 1.0f})
            Shape(scene, "Building", &root, {x, height * 0.5f, side * 16.0f}, {16.0f, height, 9.0f},
                  colours[k % 3]);
    }
}

void ForestSector(Scene& scene, SceneObject& root) {
    int k = 0;
    for (float x = -6.0f; x > -kSectorLength; x -= 14.0f, ++k) {
        for (float side : {-1.0f, 1.0f}) {
            const float z = side * (10.0f + static_cast<float>((k * 3) % 4) * 2.5f);
            Shape(scene, "Trunk", &root, {x, 1.5f, z}, {0.6f, 3.0f, 0.6f}, {0.4f, 0.26f, 0.13f, 1},
                  static_cast<int>(MeshShape::Cylinder));
            Shape(scene, "Crown", &root, {x, 4.2f, z}, {3.5f, 3.5f, 3.5f}, {0.15f, 0.45f, 0.18f, 1},
                  static_cast<int>(MeshShape::Sphere));
        }
    }
}

void BridgeSector(Scene& scene, SceneObject& root) {
    const float edge = kLaneWidth * kLaneCount * 0.5f + 0.9f;
    for (float side : {-1.0f, 1.0f}) {
        Shape(scene, "Railing", &root, {-kSectorLength * 0.5f, 0.9f, side * edge},
              {kSectorLength, 0.15f, 0.15f}, {0.75f, 0.75f, 0.8f, 1});
        for (float x = -5.0f; x > -kSectorLength; x -= 10.0f)
            Shape(scene, "Post", &root, {x, 0.45f, side * edge}, {0.2f, 0.9f, 0.2f}, {0.75f, 0.75f, 0.8f, 1});
    }
}

// A car of the traffic, its colliders tagged "NPCVehicle".
SceneObject& TrafficVisual(Scene& scene, const std::string& name, const Vector4& paint, float length,
                           float height) {
    SceneObject& root = scene.CreateTemplate(name);
    root.SetTag("NPCVehicle");
    AddBox(root, {0.0f, height * 0.5f + 0.15f, 0.0f}, {length, height, kCarWidth}, false);
    CarShapes(scene, root, paint, length, height);
    return root;
}

struct Car {
    float x;  // local, towards -x is ahead
    int lane;
};

// A traffic group: the root drives (body and NPCVehicle); child 0 is the front car's slot and
// carries the trigger that reaches ahead for barriers; then the other slots; then "EndPoint".
// The front car must be the one furthest ahead (the smallest x).
SceneObject& TrafficGroup(Scene& scene, const std::string& name, float length,
                          std::initializer_list<Car> cars) {
    SceneObject& root = scene.CreateTemplate(name);
    AddBody(root, false,
            RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ |
                RigidbodyConstraints::FreezeRotation);
    root.AddComponent<RacingPrototype::NPCVehicle>();
    int index = 0;
    for (const Car& car : cars) {
        SceneObject& slot = scene.CreateObject("Slot" + std::to_string(index), &root);
        slot.transform().SetLocalPosition({car.x, 0.0f, kLaneZ[car.lane]});
        if (index == 0) {
            // Across the whole road, so a barrier in any lane the group covers stops it.
            AddBox(slot, {-kCarLength * 0.5f - kBarrierStopDistance * 0.5f, 0.8f, -kLaneZ[car.lane]},
                   {kBarrierStopDistance, 1.6f, kLaneWidth * kLaneCount}, true);
            slot.AddComponent<RacingPrototype::NPCVehicleTrigger>();
        }
        ++index;
    }
    SceneObject& end = scene.CreateObject("EndPoint", &root);
    end.transform().SetLocalPosition({-length, 0.0f, 0.0f});
    return root;
}

// Stationary police cars (colliders tagged "PoliceBarrier") leaving one lane open.
SceneObject& PoliceBarrierTemplate(Scene& scene, const std::string& name,
                                   std::initializer_list<int> blockedLanes) {
    SceneObject& root = scene.CreateTemplate(name);
    AddBody(root, true, RigidbodyConstraints::FreezeAll);
    root.AddComponent<RacingPrototype::PoliceBarrier>();
    for (int lane : blockedLanes) {
        SceneObject& car = scene.CreateObject("BarrierCar", &root);
        car.SetTag("PoliceBarrier");
        car.transform().SetLocalPosition({-6.0f, 0.0f, kLaneZ[lane]});
        AddBox(car, {0.0f, 0.85f, 0.0f}, {kCarLength, 1.4f, kCarWidth}, false);
        CarShapes(scene, car, {0.95f, 0.95f, 0.97f, 1}, kCarLength, kCarHeight);
        Shape(scene, "LightRed", &car, {0.0f, 1.75f, -0.4f}, {0.4f, 0.15f, 0.5f}, {1, 0.1f, 0.1f, 1});
        Shape(scene, "LightBlue", &car, {0.0f, 1.75f, 0.4f}, {0.4f, 0.15f, 0.5f}, {0.1f, 0.3f, 1, 1});
    }
    SceneObject& end = scene.CreateObject("EndPoint", &root);
    end.transform().SetLocalPosition({-16.0f, 0.0f, 0.0f});
    return root;
}

// A coin group: the root (at the middle lane) holds the coins, each a trigger tagged "Coin".
SceneObject& CoinPattern(Scene& scene, const std::string& name, std::initializer_list<Vector3> places) {
    SceneObject& root = scene.CreateTemplate(name);
    root.AddComponent<RacingPrototype::CoinGroup>();
    for (const Vector3& place : places) {
        SceneObject& coin = Shape(scene, "Coin", &root, place, {1.0f, 0.15f, 1.0f}, kGold,
                                  static_cast<int>(MeshShape::Cylinder));
        coin.GetComponent<Engine::MeshRenderer>()->rotation = Engine::EulerDegrees(0.0f, 0.0f, 90.0f);
        coin.GetComponent<Engine::MeshRenderer>()->offset = {0.0f, 1.0f, 0.0f};
        coin.SetTag("Coin");
        AddBox(coin, {0.0f, 1.0f, 0.0f}, {1.2f, 1.6f, 1.2f}, true);
    }
    return root;
}

SceneObject& PowerUpPickup(Scene& scene, const std::string& name, const std::string& tag,
                           const Vector4& colour, MeshShape shape) {
    SceneObject& root = scene.CreateTemplate(name);
    root.SetTag(tag);
    AddBox(root, {0.0f, 1.0f, 0.0f}, {1.8f, 2.0f, 1.8f}, true);
    root.AddComponent<RacingPrototype::PowerUpCleaner>();
    auto& mesh = root.AddComponent<Engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.offset = {0.0f, 1.1f, 0.0f};
    mesh.size = {1.3f, 1.3f, 1.3f};
    mesh.color = colour;
    return root;
}

}  // namespace

Engine::SceneObject& Shape(Scene& scene, const std::string& name, SceneObject* parent,
                           const Vector3& localPosition, const Vector3& size, const Vector4& color,
                           int shape) {
    SceneObject& object = scene.CreateObject(name, parent);
    object.transform().SetLocalPosition(localPosition);
    auto& mesh = object.AddComponent<Engine::MeshRenderer>();
    mesh.shape = static_cast<MeshShape>(shape);
    mesh.size = size;
    mesh.color = color;
    return object;
}

RoadTemplates BuildRoadTemplates(Scene& scene) {
    RoadTemplates road;
    road.startSector = Sector(scene, "StartSector", kGrass);
    SceneObject& city = Sector(scene, "CitySector", {0.45f, 0.45f, 0.45f, 1});
    CitySector(scene, city);
    SceneObject& forest = Sector(scene, "ForestSector", kGrass);
    ForestSector(scene, forest);
    SceneObject& bridge = Sector(scene, "BridgeSector", {0.2f, 0.4f, 0.7f, 1});
    BridgeSector(scene, bridge);
    road.sectors = {city, forest, bridge};

    road.trafficVisuals = {
        TrafficVisual(scene, "TrafficSedan", {0.75f, 0.1f, 0.1f, 1}, kCarLength, kCarHeight),
        TrafficVisual(scene, "TrafficHatch", {0.15f, 0.35f, 0.8f, 1}, 3.8f, kCarHeight),
        TrafficVisual(scene, "TrafficVan", {0.9f, 0.9f, 0.9f, 1}, 5.0f, 2.0f),
        TrafficVisual(scene, "TrafficTaxi", {0.95f, 0.75f, 0.1f, 1}, kCarLength, kCarHeight),
    };

    // Rows of traffic, each leaving at least one lane open at every point along the road.
    SceneObject& singleRight = TrafficGroup(scene, "TrafficSingleRight", 55.0f, {{-27.0f, 0}});
    SceneObject& singleMiddle = TrafficGroup(scene, "TrafficSingleMiddle", 55.0f, {{-27.0f, 1}});
    SceneObject& singleLeft = TrafficGroup(scene, "TrafficSingleLeft", 55.0f, {{-27.0f, 2}});
    SceneObject& pairOuter = TrafficGroup(scene, "TrafficPairOuter", 55.0f, {{-28.0f, 0}, {-28.0f, 2}});
    SceneObject& pairRight = TrafficGroup(scene, "TrafficPairRight", 58.0f, {{-36.0f, 1}, {-20.0f, 0}});
    SceneObject& pairLeft = TrafficGroup(scene, "TrafficPairLeft", 58.0f, {{-36.0f, 1}, {-20.0f, 2}});
    // The middle car stands far enough beyond the pair to swerve round it at the top speed.
    SceneObject& chicane =
        TrafficGroup(scene, "TrafficChicane", 78.0f, {{-60.0f, 1}, {-22.0f, 0}, {-22.0f, 2}});

    SceneObject& barrierOpenRight = PoliceBarrierTemplate(scene, "BarrierOpenRight", {1, 2});
    SceneObject& barrierOpenLeft = PoliceBarrierTemplate(scene, "BarrierOpenLeft", {0, 1});
    const std::vector<Engine::Ref<SceneObject>> barriers = {barrierOpenRight, barrierOpenLeft};

    // Easiest first: single cars, then pairs, then staggered pairs and the chicane.
    road.difficulties = {
        {{singleRight, singleMiddle, singleLeft}, barriers},
        {{singleRight, singleMiddle, singleLeft, pairOuter}, barriers},
        {{pairOuter, pairRight, pairLeft, singleMiddle}, barriers},
        {{pairRight, pairLeft, chicane, pairOuter}, barriers},
    };

    road.coinGroups = {
        CoinPattern(scene, "CoinsLine",
                    {{0, 0, 0}, {-4, 0, 0}, {-8, 0, 0}, {-12, 0, 0}, {-16, 0, 0}, {-20, 0, 0}}),
        CoinPattern(scene, "CoinsDiagonal",
                    {{0, 0, kLaneZ[0]},
                     {-5, 0, 2.3f},
                     {-10, 0, 1.2f},
                     {-15, 0, 0},
                     {-20, 0, -1.2f},
                     {-25, 0, -2.3f},
                     {-30, 0, kLaneZ[2]}}),
        CoinPattern(scene, "CoinsZigZag",
                    {{0, 0, 0},
                     {-6, 0, kLaneZ[0]},
                     {-12, 0, 0},
                     {-18, 0, kLaneZ[2]},
                     {-24, 0, 0},
                     {-30, 0, kLaneZ[0]}}),
        CoinPattern(scene, "CoinsSides",
                    {{0, 0, kLaneZ[0]},
                     {0, 0, kLaneZ[2]},
                     {-5, 0, kLaneZ[0]},
                     {-5, 0, kLaneZ[2]},
                     {-10, 0, kLaneZ[0]},
                     {-10, 0, kLaneZ[2]}}),
    };
    road.powerUps = {
        PowerUpPickup(scene, "MagnetPickup", "MagnetPowerUp", {0.85f, 0.15f, 0.2f, 1}, MeshShape::Box),
        PowerUpPickup(scene, "DoublePickup", "DoublePowerUp", {0.2f, 0.85f, 0.3f, 1}, MeshShape::Sphere),
    };

    SceneObject& crash = scene.CreateTemplate("CrashParticle");
    auto& burst = crash.AddComponent<Engine::ParticleEffect>();
    burst.kind = Engine::ParticleKind::Burst;
    burst.color = {1.0f, 0.55f, 0.1f, 1.0f};
    burst.burstCount = 40;
    burst.duration = 0.6f;
    burst.speed = 8.0f;
    burst.size = 0.35f;
    road.crashParticle = crash;
    return road;
}

namespace {

// A car the player can drive: its shapes, the rear lights with their animator and the top-speed
// effect (off until the top step).
void AvatarVisual(Scene& scene, TemplateRegistry& templates, const std::string& name, const Vector4& paint) {
    SceneObject& root = scene.CreateTemplate(name);
    CarShapes(scene, root, paint, kCarLength, kCarHeight);
    SceneObject& lights = Shape(scene, "RearLights", &root, {kCarLength * 0.5f, 0.7f, 0.0f},
                                {0.08f, 0.2f, kCarWidth * 0.8f}, {0.5f, 0.05f, 0.05f, 1});
    auto& animator = lights.AddComponent<Engine::Animator>();
    animator.entryState = "Off";
    animator.AddTransition(std::string(Engine::Animator::kAnyState), "LightsOn", "On");
    SceneObject& speedLines = scene.CreateObject("TopSpeedParticles", &root);
    auto& lines = speedLines.AddComponent<Engine::ParticleEffect>();
    lines.kind = Engine::ParticleKind::SpeedLines;
    lines.looping = true;
    lines.rate = 60.0f;
    speedLines.SetActive(false);
    templates.Add(name, root);
}

}  // namespace

void BuildAvatarVisuals(Scene& scene, TemplateRegistry& templates) {
    // A visual is placed under its template's own name, the one the car assets use.
    AvatarVisual(scene, templates, "CarVisual_Sedan", {0.85f, 0.08f, 0.08f, 1});
    AvatarVisual(scene, templates, "CarVisual_Coupe", {0.1f, 0.3f, 0.9f, 1});
    AvatarVisual(scene, templates, "CarVisual_Pickup", {0.1f, 0.7f, 0.25f, 1});
    AvatarVisual(scene, templates, "CarVisual_Sports", {0.95f, 0.8f, 0.05f, 1});
}

}  // namespace Vantorel::Scenes::Racing
