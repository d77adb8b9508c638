#pragma once
#include <functional>
#include <vector>

#include "scene/GameData.h"
#include "scene/RacingScene.h"
#include "scene/TemplateRegistry.h"

namespace Engine {
class Scene;
class SceneObject;
}  // namespace Engine

namespace Vantorel::Common {
class GameController;
class AdvertisementModule;
class DebugModule;
class SoundModule;
class PlayerDataModule;
class MainMenu;
class VantorelWindow;
class BackendController;
}  // namespace Vantorel::Common
namespace Vantorel::RacingPrototype {
class RacingCoreGame;
}

namespace Vantorel::Scenes {

// What the scene builder made, for the program and for tests.
struct GameSceneParts {
    Common::GameController* controller = nullptr;
    Common::AdvertisementModule* ads = nullptr;
    Common::DebugModule* debug = nullptr;
    Common::SoundModule* sound = nullptr;
    Common::PlayerDataModule* playerData = nullptr;
    Common::BackendController* backend = nullptr;
    RacingSceneParts racing;
    // The canvas roots of the controller, in its order; every window is a direct child of one.
    std::vector<Engine::SceneObject*> canvasRoots;
    // Every window, the heads-up display included.
    std::vector<Common::VantorelWindow*> windows;
};

// Builds the whole scene as code: the "GameController" object with every module and window
// wired, the canvases, the racing part (run controller, display, road and cars), the menu
// templates and every window. Loads the designer data the scene is wired with once the
// templates it names exist; start-up loads the configuration through `data`. Throws
// Engine::AssetError when that data is rejected.
// What the designer's tools add to the debug canvas once the rest of the scene is wired (the
// tools layer above the game provides it; a game without it has no tuning panel).
using DebugCanvasTools =
    std::function<void(Engine::SceneObject& debugCanvas, Common::GameController& controller,
                       RacingPrototype::RacingCoreGame* run, GameData& data)>;

GameSceneParts BuildGameScene(Engine::Scene& scene, GameData& data, TemplateRegistry& templates,
                              const DebugCanvasTools& debugTools = {});

}  // namespace Vantorel::Scenes
