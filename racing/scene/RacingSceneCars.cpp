// The cars of the road as models: bevelled bodies, glass cabins, wheels with hubs, head and tail
// lights; each shop car, each traffic car and the police car with its own proportions, so that
// they read apart at a glance. Cars face -x and stand on y = 0.
#include <initializer_list>

#include "animation/Animator.h"
#include "core/Scene.h"
#include "render/Lamp.h"
#include "render/MeshRenderer.h"
#include "scene/RacingSceneBuild.h"

namespace Racing::Build {

using Engine::MeshMaterial;
using Engine::MeshShape;
using Engine::Scene;
using Engine::SceneObject;
using Engine::Vector3;
using Engine::Vector4;

namespace {

const Vector4 kGlassTint{0.16f, 0.22f, 0.3f, 1.0f};
const Vector4 kTrim{0.09f, 0.09f, 0.1f, 1.0f};
const Vector4 kChrome{0.78f, 0.8f, 0.84f, 1.0f};
const Vector4 kHeadlight{1.0f, 0.97f, 0.85f, 1.0f};
const Vector4 kTailLight{0.55f, 0.04f, 0.04f, 1.0f};

// One part of a model: a shape placed in its parent, of a colour and surface; a wheel is turned
// to roll along x.
struct PartSpec {
    const char* name;
    Vector3 at;
    Vector3 size;
    Vector4 colour;
    MeshShape shape;
    MeshMaterial material = MeshMaterial::Paint;
    bool pair = false;   // also on the other side (z mirrored), that one first
    bool rolls = false;  // a wheel
};

void AddShape(Scene& scene, SceneObject& parent, const PartSpec& part) {
    SceneObject& object =
        Shape(scene, part.name, &parent, part.at, part.size, part.colour, static_cast<int>(part.shape));
    auto& mesh = *object.GetComponent<Engine::MeshRenderer>();
    mesh.material = part.material;
    if (part.rolls) mesh.rotation = Engine::EulerDegrees(90.0f, 0.0f, 0.0f);
}

void AddParts(Scene& scene, SceneObject& parent, std::initializer_list<PartSpec> parts) {
    for (const PartSpec& part : parts) {
        if (part.pair) {
            PartSpec other = part;
            other.at.z = -part.at.z;
            AddShape(scene, parent, other);
        }
        AddShape(scene, parent, part);
    }
}

void AddPart(Scene& scene, SceneObject& parent, const PartSpec& part) {
    AddParts(scene, parent, {part});
}

}  // namespace

namespace {

// The lower body, bevelled, a darker sill and bumpers; the cabin: sloping glass with a painted
// roof over it.
void AddBodyAndCabin(Scene& scene, SceneObject& root, const CarStyle& style, const Vector4& paint) {
    const float halfL = style.length * 0.5f;
    const float width = style.width;
    const float bodyBottom = style.clearance;
    const float bodyTop = bodyBottom + style.bodyHeight;
    const float cabinBottom = bodyTop - 0.02f;
    const float cabinWidth = width * style.cabinWidthShare;
    AddParts(scene, root,
             {{"Body",
               {0.0f, (bodyBottom + bodyTop) * 0.5f, 0.0f},
               {style.length, style.bodyHeight, width},
               paint,
               MeshShape::RoundedBox},
              {"Sill",
               {0.0f, bodyBottom + 0.06f, 0.0f},
               {style.length * 0.9f, 0.14f, width + 0.02f},
               kTrim,
               MeshShape::Box},
              {"Bumper",
               {-(halfL + 0.02f), bodyBottom + 0.12f, 0.0f},
               {0.16f, 0.22f, width * 0.96f},
               kTrim,
               MeshShape::RoundedBox},
              {"Bumper",
               {halfL + 0.02f, bodyBottom + 0.12f, 0.0f},
               {0.16f, 0.22f, width * 0.96f},
               kTrim,
               MeshShape::RoundedBox},
              {"Cabin",
               {style.cabinX, cabinBottom + style.cabinHeight * 0.5f, 0.0f},
               {style.cabinLength, style.cabinHeight, cabinWidth},
               kGlassTint,
               MeshShape::Taper,
               MeshMaterial::Glass},
              {"Roof",
               {style.cabinX + style.roofShift, cabinBottom + style.cabinHeight + 0.02f, 0.0f},
               {style.cabinLength * 0.6f, 0.07f, cabinWidth * 0.8f},
               paint,
               MeshShape::RoundedBox}});
}

// A pickup's open bed behind the cab: two sides and a tailgate.
void AddBed(Scene& scene, SceneObject& root, const CarStyle& style, const Vector4& paint) {
    const float halfL = style.length * 0.5f;
    const float width = style.width;
    const float bodyTop = style.clearance + style.bodyHeight;
    const float bedFront = style.cabinX + style.cabinLength * 0.5f + 0.08f;
    const float bedLength = halfL - bedFront;
    const float bedX = bedFront + bedLength * 0.5f;
    const float sideZ = width * 0.5f - 0.06f;
    AddParts(scene, root,
             {{"BedSide",
               {bedX, bodyTop + 0.17f, sideZ},
               {bedLength, 0.34f, 0.1f},
               paint,
               MeshShape::RoundedBox,
               MeshMaterial::Paint,
               true},
              {"Tailgate",
               {halfL - 0.06f, bodyTop + 0.17f, 0.0f},
               {0.1f, 0.34f, width - 0.1f},
               paint,
               MeshShape::RoundedBox},
              {"BedFloor",
               {bedX, bodyTop + 0.01f, 0.0f},
               {bedLength, 0.04f, width - 0.2f},
               kTrim,
               MeshShape::Box}});
}

// A sports car's wing on two posts.
void AddWing(Scene& scene, SceneObject& root, const CarStyle& style) {
    const float halfL = style.length * 0.5f;
    const float width = style.width;
    const float bodyTop = style.clearance + style.bodyHeight;
    AddParts(scene, root,
             {{"WingPost",
               {halfL - 0.3f, bodyTop + 0.12f, 0.55f},
               {0.08f, 0.24f, 0.06f},
               kTrim,
               MeshShape::Box,
               MeshMaterial::Paint,
               true},
              {"Wing",
               {halfL - 0.28f, bodyTop + 0.26f, 0.0f},
               {0.34f, 0.05f, width * 0.95f},
               kTrim,
               MeshShape::RoundedBox}});
}

// Grille and head lights at the front (-x), tail lights at the back; returns the object holding
// the tail lights.
SceneObject& AddLights(Scene& scene, SceneObject& root, const CarStyle& style) {
    const float halfL = style.length * 0.5f;
    const float width = style.width;
    const float bodyBottom = style.clearance;
    const float headY = bodyBottom + style.bodyHeight * 0.62f, headZ = width * 0.34f;
    AddParts(scene, root,
             {{"Grille",
               {-halfL - 0.005f, bodyBottom + style.bodyHeight * 0.55f, 0.0f},
               {0.04f, style.bodyHeight * 0.32f, width * 0.42f},
               kTrim,
               MeshShape::Box},
              {"HeadLight",
               {-halfL + 0.01f, headY, headZ},
               {0.06f, 0.14f, width * 0.2f},
               kHeadlight,
               MeshShape::RoundedBox,
               MeshMaterial::Glow,
               true}});
    SceneObject& tail = scene.CreateObject("RearLights", &root);
    const float tailY = bodyBottom + style.bodyHeight * 0.66f, tailZ = width * 0.36f;
    AddPart(scene, tail,
            {"TailLight",
             {halfL + 0.005f, tailY, tailZ},
             {0.05f, 0.14f, width * 0.22f},
             kTailLight,
             MeshShape::RoundedBox,
             MeshMaterial::Paint,
             true});
    return tail;
}

// The wheels: dark tyres with chrome hubs, turned to roll along x.
void AddWheels(Scene& scene, SceneObject& root, const CarStyle& style) {
    const float width = style.width;
    const float wheelBase = style.length * 0.5f - style.wheelInset;
    const float wheelY = style.wheelDiameter * 0.5f, wheelZ = width * 0.5f - 0.1f;
    const Vector3 wheelSize{style.wheelDiameter, 0.28f, style.wheelDiameter};
    for (float x : {-wheelBase, wheelBase})
        AddPart(scene, root,
                {"Wheel",
                 {x, wheelY, wheelZ},
                 wheelSize,
                 kChrome,
                 MeshShape::Wheel,
                 MeshMaterial::Paint,
                 true,
                 true});
}

}  // namespace

SceneObject& CarModel(Scene& scene, SceneObject& root, const CarStyle& style, const Vector4& paint) {
    AddBodyAndCabin(scene, root, style, paint);
    if (style.bed) AddBed(scene, root, style, paint);
    if (style.wing) AddWing(scene, root, style);
    SceneObject& tail = AddLights(scene, root, style);
    AddWheels(scene, root, style);
    return tail;
}

CarStyle CarStyleOf(CarKind kind) {
    CarStyle s;
    switch (kind) {
        case CarKind::Sedan:  // three boxes: bonnet, cabin in the middle, boot
            s.bodyHeight = 0.66f;
            s.cabinHeight = 0.52f;
            break;
        case CarKind::Coupe:  // a low cabin set back, a long bonnet
            s.length = 4.1f;
            s.bodyHeight = 0.52f;
            s.cabinLength = 1.75f;
            s.cabinHeight = 0.46f;
            s.cabinX = 0.45f;
            s.roofShift = 0.12f;
            break;
        case CarKind::Pickup:  // tall, the cab forward, an open bed behind
            s.length = 4.7f;
            s.bodyHeight = 0.72f;
            s.clearance = 0.42f;
            s.cabinLength = 1.55f;
            s.cabinHeight = 0.62f;
            s.cabinX = -0.55f;
            s.cabinWidthShare = 0.92f;
            s.wheelDiameter = 0.86f;
            s.wheelInset = 0.8f;
            s.bed = true;
            break;
        case CarKind::Sports:  // low and wide, a short cabin, a wing at the back
            s.length = 4.3f;
            s.width = 2.0f;
            s.bodyHeight = 0.42f;
            s.clearance = 0.22f;
            s.cabinLength = 1.55f;
            s.cabinHeight = 0.4f;
            s.cabinX = 0.25f;
            s.wheelDiameter = 0.66f;
            s.wing = true;
            break;
        case CarKind::Hatch:  // short, the cabin running to the tail
            s.length = 3.8f;
            s.cabinLength = 2.1f;
            s.cabinHeight = 0.6f;
            s.cabinX = 0.45f;
            s.roofShift = 0.2f;
            break;
        case CarKind::Van:  // long and tall, glass along the whole upper body
            s.length = 5.0f;
            s.bodyHeight = 1.0f;
            s.clearance = 0.36f;
            s.cabinLength = 4.1f;
            s.cabinHeight = 0.62f;
            s.cabinX = 0.3f;
            s.cabinWidthShare = 0.97f;
            s.wheelDiameter = 0.76f;
            s.wheelInset = 0.85f;
            break;
        case CarKind::Police:
            s.cabinLength = 2.1f;
            s.cabinX = 0.2f;
            break;
    }
    return s;
}

SceneObject& PoliceCarModel(Scene& scene, SceneObject& root) {
    const CarStyle style = CarStyleOf(CarKind::Police);
    CarModel(scene, root, style, {0.95f, 0.95f, 0.97f, 1.0f});
    // Dark doors and the light bar on the roof: red and blue lamps flashing in turn, glowing.
    const float bodyTop = style.clearance + style.bodyHeight;
    AddPart(scene, root,
            {"Doors",
             {style.cabinX - 0.1f, style.clearance + style.bodyHeight * 0.5f, 0.0f},
             {1.9f, style.bodyHeight * 0.7f, style.width + 0.03f},
             {0.06f, 0.07f, 0.12f, 1.0f},
             MeshShape::Box});
    const float barY = bodyTop + style.cabinHeight + 0.1f;
    SceneObject& bar = scene.CreateObject("LightBar", &root);
    bar.transform().SetLocalPosition({style.cabinX + style.roofShift, barY, 0.0f});
    AddPart(
        scene, bar,
        {"LightBarBase", {0.0f, -0.04f, 0.0f}, {0.36f, 0.06f, style.width * 0.7f}, kTrim, MeshShape::Box});
    const Vector4 colours[2] = {{1.0f, 0.12f, 0.1f, 1.0f}, {0.15f, 0.4f, 1.0f, 1.0f}};
    for (int i = 0; i < 2; ++i) {
        SceneObject& lampObject = scene.CreateObject(i == 0 ? "RedLamp" : "BlueLamp", &bar);
        lampObject.transform().SetLocalPosition({0.0f, 0.05f, i == 0 ? -0.36f : 0.36f});
        AddPart(scene, lampObject,
                {"Lens", {0.0f, 0.0f, 0.0f}, {0.3f, 0.14f, 0.52f}, colours[i] * 0.5f, MeshShape::RoundedBox});
        auto& lamp = lampObject.AddComponent<Engine::Lamp>();
        lamp.color = colours[i];
        lamp.flashesPerSecond = 2.0f;
        lamp.phase = i == 0 ? 0.0f : 0.5f;
        lamp.halo = 1.6f;
    }
    return bar;
}

}  // namespace Racing::Build
