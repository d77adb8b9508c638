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
#include "render/BodyMotion.h"
#include "render/Lamp.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"
#include "render/RoadMarkings.h"
#include "render/Spinner.h"
#include "scene/RacingSceneBuild.h"

namespace Racing::Build {

using Engine::BoxCollider;
using Engine::MeshMaterial;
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

// A shape of the world: with its material, and not casting a shadow when it lies flat on the
// ground (the road, verges, kerbs), which keeps the sun's shadow map to what stands up.
Engine::MeshRenderer& WorldShape(Scene& scene, const std::string& name, SceneObject& parent,
                                 const Vector3& at, const Vector3& size, const Vector4& colour,
                                 MeshShape shape, MeshMaterial material, bool casts = true) {
    SceneObject& object = Shape(scene, name, &parent, at, size, colour, static_cast<int>(shape));
    auto& mesh = *object.GetComponent<Engine::MeshRenderer>();
    mesh.material = material;
    mesh.castShadows = casts;
    return mesh;
}

// A street lamp on the verge: a pole with an arm over the road and a glowing head.
void StreetLamp(Scene& scene, SceneObject& parent, float x, float side) {
    const float z = side * (kLaneWidth * kLaneCount * 0.5f + 1.6f);
    const Vector4 pole{0.32f, 0.34f, 0.37f, 1.0f};
    WorldShape(scene, "LampPole", parent, {x, 3.0f, z}, {0.16f, 6.0f, 0.16f}, pole, MeshShape::Cylinder,
               MeshMaterial::Paint);
    WorldShape(scene, "LampArm", parent, {x, 5.95f, z - side * 0.8f}, {0.12f, 0.1f, 1.7f}, pole,
               MeshShape::Box, MeshMaterial::Paint);
    WorldShape(scene, "LampHead", parent, {x, 5.85f, z - side * 1.55f}, {0.5f, 0.12f, 0.32f},
               {1.0f, 0.93f, 0.72f, 1.0f}, MeshShape::RoundedBox, MeshMaterial::Glow, false);
}

// A road sector: the root (start trigger and its volume) holds the road, whose first child is
// the end point where the next sector attaches.
SceneObject& Sector(Scene& scene, const std::string& name, const Vector4& verge) {
    SceneObject& root = scene.CreateTemplate(name);
    root.AddComponent<Racing::SectorStartTrigger>();
    root.AddComponent<Racing::SectorEndTrigger>();
    AddBox(root, {-3.0f, 1.5f, 0.0f}, {4.0f, 3.0f, kLaneWidth * kLaneCount + 2.0f}, true);
    SceneObject& road = Shape(scene, "Road", &root, {0.0f, 0.0f, 0.0f},
                              {kSectorLength, 0.1f, kLaneWidth * kLaneCount + 1.5f}, kAsphalt);
    auto& surface = *road.GetComponent<Engine::MeshRenderer>();
    surface.offset = {-kSectorLength * 0.5f, -0.05f, 0.0f};
    surface.material = MeshMaterial::Asphalt;
    surface.castShadows = false;
    // The painted lines: dashed between the lanes, solid at the edges.
    road.AddComponent<Engine::RoadMarkings>().laneCentres = {kLaneZ[0], kLaneZ[1], kLaneZ[2]};
    SceneObject& end = scene.CreateObject("EndPoint", &road);
    end.transform().SetLocalPosition({-kSectorLength, 0.0f, 0.0f});
    // Kerbs just outside the asphalt, then the verges.
    const float edge = (kLaneWidth * kLaneCount + 1.5f) * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        WorldShape(scene, "Kerb", root, {-kSectorLength * 0.5f, 0.06f, side * (edge + 0.25f)},
                   {kSectorLength, 0.16f, 0.5f}, kMarking, MeshShape::Box, MeshMaterial::Kerb, false);
        WorldShape(scene, "Verge", root, {-kSectorLength * 0.5f, -0.08f, side * (edge + 20.5f)},
                   {kSectorLength, 0.05f, 40.0f}, verge, MeshShape::Box,
                   verge == kGrass ? MeshMaterial::Grass : MeshMaterial::Paint, false);
    }
    return root;
}

void CitySector(Scene& scene, SceneObject& root) {
    const Vector4 colours[] = {
        {0.62f, 0.55f, 0.48f, 1}, {0.45f, 0.5f, 0.6f, 1}, {0.7f, 0.66f, 0.58f, 1}, {0.55f, 0.42f, 0.38f, 1}};
    const float pavement = kLaneWidth * kLaneCount * 0.5f + 0.75f + 0.5f;
    for (float side : {-1.0f, 1.0f})
        WorldShape(scene, "Pavement", root, {-kSectorLength * 0.5f, 0.07f, side * (pavement + 2.0f)},
                   {kSectorLength, 0.14f, 4.0f}, {0.62f, 0.61f, 0.58f, 1}, MeshShape::Box,
                   MeshMaterial::Paint, false);
    int k = 0;
    for (float x = -10.0f; x > -kSectorLength; x -= 19.0f, ++k)
        for (float side : {-1.0f, 1.0f}) {
            const int pick = (k * 7 + (side > 0 ? 3 : 0)) % 5;
            const float height = 9.0f + static_cast<float>(pick) * 4.5f;
            const float depth = 9.0f + static_cast<float>((k + pick) % 3) * 2.0f;
            WorldShape(scene, "Building", root, {x, height * 0.5f, side * (pavement + 4.5f + depth * 0.5f)},
                       {15.0f, height, depth}, colours[(k + pick) % 4], MeshShape::Box, MeshMaterial::Facade);
            WorldShape(scene, "Cornice", root, {x, height + 0.2f, side * (pavement + 4.5f + depth * 0.5f)},
                       {15.4f, 0.4f, depth + 0.4f}, {0.3f, 0.3f, 0.32f, 1}, MeshShape::Box,
                       MeshMaterial::Paint);
        }
    for (float x = -20.0f; x > -kSectorLength; x -= 38.0f)
        for (float side : {-1.0f, 1.0f}) StreetLamp(scene, root, x, side);
}

// A tree: a trunk and two crowns of leaves.
void Tree(Scene& scene, SceneObject& parent, float x, float z, float scale) {
    WorldShape(scene, "Trunk", parent, {x, 1.4f * scale, z}, {0.5f * scale, 2.8f * scale, 0.5f * scale},
               {0.4f, 0.26f, 0.13f, 1}, MeshShape::Cylinder, MeshMaterial::Paint);
    WorldShape(scene, "Crown", parent, {x, 3.6f * scale, z}, Vector3(3.4f * scale), {0.16f, 0.42f, 0.17f, 1},
               MeshShape::Sphere, MeshMaterial::Paint);
    WorldShape(scene, "Crown", parent, {x + 0.4f, 5.0f * scale, z - 0.3f}, Vector3(2.3f * scale),
               {0.2f, 0.5f, 0.2f, 1}, MeshShape::Sphere, MeshMaterial::Paint);
}

void ForestSector(Scene& scene, SceneObject& root) {
    int k = 0;
    for (float x = -6.0f; x > -kSectorLength; x -= 13.0f, ++k)
        for (float side : {-1.0f, 1.0f}) {
            const float z = side * (10.0f + static_cast<float>((k * 3) % 4) * 2.5f);
            Tree(scene, root, x, z, 0.85f + 0.1f * static_cast<float>((k * 5) % 4));
        }
    // A wooden fence along both verges.
    const float fence = kLaneWidth * kLaneCount * 0.5f + 3.0f;
    for (float side : {-1.0f, 1.0f}) {
        WorldShape(scene, "Rail", root, {-kSectorLength * 0.5f, 0.75f, side * fence},
                   {kSectorLength, 0.12f, 0.08f}, {0.55f, 0.4f, 0.25f, 1}, MeshShape::Box,
                   MeshMaterial::Paint);
        for (float x = -3.0f; x > -kSectorLength; x -= 6.0f)
            WorldShape(scene, "FencePost", root, {x, 0.5f, side * fence}, {0.14f, 1.0f, 0.14f},
                       {0.5f, 0.36f, 0.22f, 1}, MeshShape::Box, MeshMaterial::Paint);
    }
}

void BridgeSector(Scene& scene, SceneObject& root) {
    const float edge = kLaneWidth * kLaneCount * 0.5f + 1.3f;
    const Vector4 steel{0.75f, 0.76f, 0.8f, 1};
    for (float side : {-1.0f, 1.0f}) {
        WorldShape(scene, "Railing", root, {-kSectorLength * 0.5f, 1.0f, side * edge},
                   {kSectorLength, 0.14f, 0.14f}, steel, MeshShape::RoundedBox, MeshMaterial::Paint);
        WorldShape(scene, "Railing", root, {-kSectorLength * 0.5f, 0.55f, side * edge},
                   {kSectorLength, 0.1f, 0.1f}, steel, MeshShape::Box, MeshMaterial::Paint);
        for (float x = -5.0f; x > -kSectorLength; x -= 10.0f)
            WorldShape(scene, "Post", root, {x, 0.5f, side * edge}, {0.18f, 1.0f, 0.18f}, steel,
                       MeshShape::Box, MeshMaterial::Paint);
        // Cable towers at both ends of the span.
        for (float x : {-20.0f, -130.0f})
            WorldShape(scene, "Tower", root, {x, 7.0f, side * (edge + 0.6f)}, {0.8f, 14.0f, 0.8f},
                       {0.78f, 0.3f, 0.22f, 1}, MeshShape::RoundedBox, MeshMaterial::Paint);
    }
    for (float x = -30.0f; x > -kSectorLength; x -= 45.0f)
        for (float side : {-1.0f, 1.0f}) StreetLamp(scene, root, x, side);
}

void StartSectorProps(Scene& scene, SceneObject& root) {
    for (float x = -12.0f; x > -kSectorLength; x -= 24.0f) {
        Tree(scene, root, x, -13.0f, 1.0f);
        Tree(scene, root, x - 9.0f, 14.0f, 0.9f);
    }
    for (float x = -25.0f; x > -kSectorLength; x -= 50.0f)
        for (float side : {-1.0f, 1.0f}) StreetLamp(scene, root, x, side);
}

// A car that is hit is knocked about in the picture (spun and pushed; its collider stays), and
// comes back straight from the pool.
void ReactsToCrash(SceneObject& car) {
    auto& motion = car.AddComponent<Engine::BodyMotion>();
    motion.pivot = {0.0f, 0.6f, 0.0f};
    motion.settleOnDisable = true;
}

// A car of the traffic, its colliders tagged "NPCVehicle".
SceneObject& TrafficVisual(Scene& scene, const std::string& name, CarKind kind, const Vector4& paint,
                           float height) {
    SceneObject& root = scene.CreateTemplate(name);
    root.SetTag("NPCVehicle");
    const CarStyle style = CarStyleOf(kind);
    AddBox(root, {0.0f, height * 0.5f + 0.15f, 0.0f}, {style.length, height, kCarWidth}, false);
    SceneObject& tail = CarModel(scene, root, style, paint);
    auto& lamp = tail.AddComponent<Engine::Lamp>();
    lamp.color = {0.85f, 0.08f, 0.06f, 1.0f};
    ReactsToCrash(root);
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
    root.AddComponent<Racing::NPCVehicle>();
    int index = 0;
    for (const Car& car : cars) {
        SceneObject& slot = scene.CreateObject("Slot" + std::to_string(index), &root);
        slot.transform().SetLocalPosition({car.x, 0.0f, kLaneZ[car.lane]});
        if (index == 0) {
            // Across the whole road, so a barrier in any lane the group covers stops it.
            AddBox(slot, {-kCarLength * 0.5f - kBarrierStopDistance * 0.5f, 0.8f, -kLaneZ[car.lane]},
                   {kBarrierStopDistance, 1.6f, kLaneWidth * kLaneCount}, true);
            slot.AddComponent<Racing::NPCVehicleTrigger>();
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
    root.AddComponent<Racing::PoliceBarrier>();
    for (int lane : blockedLanes) {
        SceneObject& car = scene.CreateObject("BarrierCar", &root);
        car.SetTag("PoliceBarrier");
        car.transform().SetLocalPosition({-6.0f, 0.0f, kLaneZ[lane]});
        AddBox(car, {0.0f, 0.85f, 0.0f}, {kCarLength, 1.4f, kCarWidth}, false);
        PoliceCarModel(scene, car);
        ReactsToCrash(car);
    }
    SceneObject& end = scene.CreateObject("EndPoint", &root);
    end.transform().SetLocalPosition({-16.0f, 0.0f, 0.0f});
    return root;
}

// A coin group: the root (at the middle lane) holds the coins, each a trigger tagged "Coin".
SceneObject& CoinPattern(Scene& scene, const std::string& name, std::initializer_list<Vector3> places) {
    SceneObject& root = scene.CreateTemplate(name);
    root.AddComponent<Racing::CoinGroup>();
    for (const Vector3& place : places) {
        SceneObject& coin = Shape(scene, "Coin", &root, place, {1.0f, 0.15f, 1.0f}, kGold,
                                  static_cast<int>(MeshShape::Cylinder));
        coin.GetComponent<Engine::MeshRenderer>()->rotation = Engine::EulerDegrees(0.0f, 0.0f, 90.0f);
        coin.GetComponent<Engine::MeshRenderer>()->offset = {0.0f, 1.0f, 0.0f};
        coin.SetTag("Coin");
        coin.AddComponent<Engine::Spinner>();
        AddBox(coin, {0.0f, 1.0f, 0.0f}, {1.2f, 1.6f, 1.2f}, true);
    }
    return root;
}

// A power-up pickup: the trigger on the root, the model on a turning, bobbing child with a glow
// of the model's colour around it.
SceneObject& PowerUpPickup(Scene& scene, const std::string& name, const std::string& tag, const Vector4& glow,
                           SceneObject*& model) {
    SceneObject& root = scene.CreateTemplate(name);
    root.SetTag(tag);
    AddBox(root, {0.0f, 1.0f, 0.0f}, {1.8f, 2.0f, 1.8f}, true);
    root.AddComponent<Racing::PowerUpCleaner>();
    model = &scene.CreateObject("Model", &root);
    model->transform().SetLocalPosition({0.0f, 1.1f, 0.0f});
    auto& spinner = model->AddComponent<Engine::Spinner>();
    spinner.bobHeight = 0.18f;
    SceneObject& halo = scene.CreateObject("Glow", model);
    auto& lamp = halo.AddComponent<Engine::Lamp>();
    lamp.color = glow;
    lamp.halo = 2.6f;
    return root;
}

// A horseshoe magnet: red arms on a red bend, silver poles.
SceneObject& MagnetPickup(Scene& scene) {
    SceneObject* model = nullptr;
    SceneObject& root =
        PowerUpPickup(scene, "MagnetPickup", "MagnetPowerUp", {1.0f, 0.35f, 0.3f, 1.0f}, model);
    const Vector4 red{0.88f, 0.1f, 0.12f, 1.0f};
    const Vector4 silver{0.85f, 0.86f, 0.9f, 1.0f};
    for (float side : {-1.0f, 1.0f}) {
        WorldShape(scene, "Arm", *model, {0.0f, 0.05f, side * 0.4f}, {0.34f, 0.75f, 0.3f}, red,
                   MeshShape::RoundedBox, MeshMaterial::Paint);
        WorldShape(scene, "Pole", *model, {0.0f, 0.55f, side * 0.4f}, {0.36f, 0.28f, 0.32f}, silver,
                   MeshShape::RoundedBox, MeshMaterial::Paint);
    }
    WorldShape(scene, "Bend", *model, {0.0f, -0.42f, 0.0f}, {0.34f, 0.3f, 1.1f}, red, MeshShape::RoundedBox,
               MeshMaterial::Paint);
    return root;
}

// A purple token showing "x2" on both faces, in bars.
SceneObject& DoublePickup(Scene& scene) {
    SceneObject* model = nullptr;
    SceneObject& root =
        PowerUpPickup(scene, "DoublePickup", "DoublePowerUp", {0.75f, 0.45f, 1.0f, 1.0f}, model);
    auto& disc = WorldShape(scene, "Token", *model, {0.0f, 0.0f, 0.0f}, {1.3f, 0.2f, 1.3f},
                            {0.5f, 0.2f, 0.85f, 1.0f}, MeshShape::Cylinder, MeshMaterial::Paint);
    disc.rotation = Engine::EulerDegrees(0.0f, 0.0f, 90.0f);
    const Vector4 white{0.97f, 0.97f, 1.0f, 1.0f};
    // Bars of the sign on a face, in the token's z-y plane: the cross, then a "2" of five bars.
    struct Bar {
        float z, y, w, h, turn;
    };
    const Bar bars[] = {{-0.26f, -0.05f, 0.42f, 0.08f, 45.0f}, {-0.26f, -0.05f, 0.42f, 0.08f, -45.0f},
                        {0.24f, 0.24f, 0.3f, 0.08f, 0.0f},     {0.36f, 0.12f, 0.08f, 0.26f, 0.0f},
                        {0.24f, 0.0f, 0.3f, 0.08f, 0.0f},      {0.12f, -0.12f, 0.08f, 0.26f, 0.0f},
                        {0.24f, -0.24f, 0.3f, 0.08f, 0.0f}};
    for (float face : {-1.0f, 1.0f})
        for (const Bar& bar : bars) {
            auto& mesh = WorldShape(scene, "Sign", *model, {face * 0.11f, bar.y, face * bar.z},
                                    {0.03f, bar.h, bar.w}, white, MeshShape::Box, MeshMaterial::Paint);
            mesh.rotation = Engine::EulerDegrees(bar.turn, 0.0f, 0.0f);
        }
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
    StartSectorProps(scene, *road.startSector);
    SceneObject& city = Sector(scene, "CitySector", {0.45f, 0.45f, 0.45f, 1});
    CitySector(scene, city);
    SceneObject& forest = Sector(scene, "ForestSector", kGrass);
    ForestSector(scene, forest);
    SceneObject& bridge = Sector(scene, "BridgeSector", {0.2f, 0.4f, 0.7f, 1});
    BridgeSector(scene, bridge);
    road.sectors = {city, forest, bridge};

    // Traffic in colours no car of the shop wears (red, blue, green, yellow), so the player's car
    // never melts into the traffic: silver, teal, a white van and a black cab.
    road.trafficVisuals = {
        TrafficVisual(scene, "TrafficSedan", CarKind::Sedan, {0.68f, 0.7f, 0.74f, 1}, kCarHeight),
        TrafficVisual(scene, "TrafficHatch", CarKind::Hatch, {0.08f, 0.5f, 0.52f, 1}, kCarHeight),
        TrafficVisual(scene, "TrafficVan", CarKind::Van, {0.9f, 0.9f, 0.9f, 1}, 2.0f),
        TrafficVisual(scene, "TrafficTaxi", CarKind::Sedan, {0.1f, 0.1f, 0.12f, 1}, kCarHeight),
    };
    // The cab's glowing roof sign.
    {
        const CarStyle sedan = CarStyleOf(CarKind::Sedan);
        WorldShape(scene, "TaxiSign", *road.trafficVisuals.back(),
                   {sedan.cabinX, sedan.clearance + sedan.bodyHeight + sedan.cabinHeight + 0.14f, 0.0f},
                   {0.35f, 0.18f, 0.7f}, {1.0f, 0.9f, 0.45f, 1}, MeshShape::RoundedBox, MeshMaterial::Glow);
    }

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
        MagnetPickup(scene),
        DoublePickup(scene),
    };

    SceneObject& crash = scene.CreateTemplate("CrashParticle");
    auto& burst = crash.AddComponent<Engine::ParticleEffect>();
    burst.kind = Engine::ParticleKind::Burst;
    burst.color = {1.0f, 0.55f, 0.1f, 1.0f};
    burst.burstCount = 40;
    burst.duration = 0.6f;
    burst.speed = 8.0f;
    burst.size = 0.35f;
    // Sparks flying off the metal and smoke rising after it; the debris of the car's parts; the
    // flash of the impact.
    auto addEffect = [&](const char* effectName, Engine::ParticleKind kind, const Vector4& colour, int count,
                         float rate, float duration, float lifetime, float speed, float size) {
        auto& effect = scene.CreateObject(effectName, &crash).AddComponent<Engine::ParticleEffect>();
        effect.kind = kind;
        effect.color = colour;
        effect.burstCount = count;
        effect.rate = rate;
        effect.duration = duration;
        effect.lifetime = lifetime;
        effect.speed = speed;
        effect.size = size;
    };
    addEffect("Sparks", Engine::ParticleKind::Sparks, {1.0f, 0.8f, 0.35f, 1.0f}, 36, 0.0f, 0.3f, 0.6f, 11.0f,
              0.3f);
    // A thin smoke that leaves both cars in view.
    addEffect("Smoke", Engine::ParticleKind::Smoke, {0.35f, 0.34f, 0.33f, 0.55f}, 3, 5.0f, 0.8f, 1.3f, 2.0f,
              0.6f);
    // The flash where the cars meet: a few large, white-hot puffs that die within a fifth of a
    // second (the picture around stays as it was).
    addEffect("Flash", Engine::ParticleKind::Burst, {1.0f, 0.85f, 0.55f, 1.0f}, 3, 0.0f, 0.05f, 0.2f, 1.0f,
              2.4f);
    addEffect("Debris", Engine::ParticleKind::Burst, {0.3f, 0.3f, 0.32f, 1.0f}, 18, 0.0f, 0.3f, 1.1f, 6.0f,
              0.28f);
    road.crashParticle = crash;
    return road;
}

namespace {

// A car the player can drive: its shapes, the rear lights with their animator and the top-speed
// effect (off until the top step).
void AvatarVisual(Scene& scene, TemplateRegistry& templates, const std::string& name, CarKind kind,
                  const Vector4& paint) {
    SceneObject& root = scene.CreateTemplate(name);
    SceneObject& lights = CarModel(scene, root, CarStyleOf(kind), paint);
    auto& animator = lights.AddComponent<Engine::Animator>();
    animator.entryState = "Off";
    animator.AddTransition(std::string(Engine::Animator::kAnyState), "LightsOn", "On");
    auto& lamp = lights.AddComponent<Engine::Lamp>();
    lamp.color = {1.0f, 0.1f, 0.06f, 1.0f};
    lamp.switchedBy = animator;
    lamp.halo = 0.7f;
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
    AvatarVisual(scene, templates, "CarVisual_Sedan", CarKind::Sedan, {0.85f, 0.08f, 0.08f, 1});
    AvatarVisual(scene, templates, "CarVisual_Coupe", CarKind::Coupe, {0.1f, 0.3f, 0.9f, 1});
    AvatarVisual(scene, templates, "CarVisual_Pickup", CarKind::Pickup, {0.1f, 0.62f, 0.25f, 1});
    AvatarVisual(scene, templates, "CarVisual_Sports", CarKind::Sports, {0.95f, 0.75f, 0.05f, 1});
}

}  // namespace Racing::Build
