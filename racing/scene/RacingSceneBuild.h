#pragma once
// The pieces the racing scene is built from; shared by the scene/Racing*.cpp files only.
#include <string>
#include <vector>

#include "config/RacingGameConfig.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "scene/TemplateRegistry.h"

namespace Engine {
class Scene;
}

namespace Racing {
class CoreGameScreen;
}

namespace Racing::Build {

// The road's geometry, in world units (about metres). The car drives towards -x; the camera
// looks along -x with +z on its right, so lane 0 (the start lane) is the right-hand lane.
inline constexpr float kLaneWidth = 3.5f;
inline constexpr float kLaneZ[3] = {kLaneWidth, 0.0f, -kLaneWidth};
inline constexpr int kLaneCount = 3;
inline constexpr float kSectorLength = 150.0f;
inline constexpr float kCarLength = 4.2f;
inline constexpr float kCarWidth = 1.9f;
inline constexpr float kCarHeight = 1.4f;

// A child object drawn as one shape.
Engine::SceneObject& Shape(Engine::Scene& scene, const std::string& name, Engine::SceneObject* parent,
                           const Engine::Vector3& localPosition, const Engine::Vector3& size,
                           const Engine::Vector4& color, int shape = 0);

// The cars as models. A style gives a model its proportions (metres; the body is bevelled, the
// cabin glass with a painted roof); `cabinX` places the cabin along the car (+x is the back).
enum class CarKind { Sedan, Coupe, Pickup, Sports, Hatch, Van, Police };
struct CarStyle {
    float length = kCarLength;
    float width = kCarWidth;
    float bodyHeight = 0.6f;
    float clearance = 0.3f;
    float cabinLength = 2.0f;
    float cabinHeight = 0.56f;
    float cabinX = 0.15f;
    float cabinWidthShare = 0.86f;
    float roofShift = 0.0f;
    float wheelDiameter = 0.7f;
    float wheelInset = 0.75f;
    bool bed = false;   // an open load bed behind the cab
    bool wing = false;  // a wing on posts at the back
};
CarStyle CarStyleOf(CarKind kind);
// Builds the model's parts under `root`; returns the object holding the tail lights.
Engine::SceneObject& CarModel(Engine::Scene& scene, Engine::SceneObject& root, const CarStyle& style,
                              const Engine::Vector4& paint);
// The police car's model with its flashing, glowing light bar; returns the bar.
Engine::SceneObject& PoliceCarModel(Engine::Scene& scene, Engine::SceneObject& root);

// The templates of the road, made once and kept outside the scene.
struct RoadTemplates {
    Engine::Ref<Engine::SceneObject> startSector;
    std::vector<Engine::Ref<Engine::SceneObject>> sectors;
    std::vector<Engine::Ref<Engine::SceneObject>> trafficVisuals;
    std::vector<Racing::Difficulty> difficulties;
    std::vector<Engine::Ref<Engine::SceneObject>> coinGroups;
    std::vector<Engine::Ref<Engine::SceneObject>> powerUps;
    Engine::Ref<Engine::SceneObject> crashParticle;
};
RoadTemplates BuildRoadTemplates(Engine::Scene& scene);

// The car visuals the player can drive, registered under the avatars' template names.
void BuildAvatarVisuals(Engine::Scene& scene, TemplateRegistry& templates);

// The heads-up display window with its score, coins, icons, gears, hint and pause button.
Racing::CoreGameScreen& BuildHud(Engine::Scene& scene, Engine::SceneObject& hudCanvasRoot);

}  // namespace Racing::Build
