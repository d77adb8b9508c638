#pragma once
#include "scene/TemplateRegistry.h"

namespace Engine {
class Scene;
class SceneObject;
class CameraBlend;
}  // namespace Engine

namespace Vantorel::Common {
class CoreGame;
class CoreGameScreen;
}  // namespace Vantorel::Common

namespace Vantorel::RacingPrototype {
class RacingCoreGame;
class RunSounds;
}  // namespace Vantorel::RacingPrototype

namespace Vantorel::Scenes {

struct RacingSceneParts {
    // The run controller (tag "CoreGame"), active until prepared.
    RacingPrototype::RacingCoreGame* coreGame = nullptr;
    Common::CoreGameScreen* hud = nullptr;  // the heads-up display window, under hudCanvasRoot
    Engine::CameraBlend* cameraBlend =
        nullptr;  // the chase view while these (and other windows of a run) show
    RacingPrototype::RunSounds* runSounds = nullptr;  // the siren and the lane-change whoosh
};

// Builds the racing part of the scene: the run controller with the player's car, camera rig,
// lanes, ground, initial road, every road template and the difficulty levels; the heads-up
// display window under `hudCanvasRoot`; and the car visual templates of the avatars, registered
// in `templates` under the names the resources asset uses.
RacingSceneParts BuildRacingScene(Engine::Scene& scene, Engine::SceneObject& hudCanvasRoot,
                                  TemplateRegistry& templates);

}  // namespace Vantorel::Scenes
