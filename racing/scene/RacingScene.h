#pragma once
#include "scene/TemplateRegistry.h"

namespace Engine {
class Scene;
class SceneObject;
class CameraBlend;
}  // namespace Engine

namespace Framework {
class CoreGame;
}  // namespace Framework

namespace Racing {
class CoreGameScreen;
class RacingCoreGame;
class RunSounds;
}  // namespace Racing

namespace Racing {

struct RacingSceneParts {
    // The run controller (tag "CoreGame"), active until prepared.
    Racing::RacingCoreGame* coreGame = nullptr;
    Racing::CoreGameScreen* hud = nullptr;  // the heads-up display window, under hudCanvasRoot
    Engine::CameraBlend* cameraBlend =
        nullptr;                             // the chase view while these (and other windows of a run) show
    Racing::RunSounds* runSounds = nullptr;  // the siren and the lane-change whoosh
};

// Builds the racing part of the scene: the run controller with the player's car, camera rig,
// lanes, ground, initial road, every road template and the difficulty levels; the heads-up
// display window under `hudCanvasRoot`; and the car visual templates of the avatars, registered
// in `templates` under the names the resources asset uses.
RacingSceneParts BuildRacingScene(Engine::Scene& scene, Engine::SceneObject& hudCanvasRoot,
                                  TemplateRegistry& templates);

}  // namespace Racing
