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
class ActiveGameConfig;
class AdvertisementModule;
class AnimatedWindow;
class AvatarSelectScreen;
class BackendController;
class DebugModule;
class EnterNamePopup;
class FailScreen;
class GameStartUp;
class GiftScreen;
class LeaderboardScreen;
class MainMenu;
class PauseScreen;
class PlayerDataModule;
class QuitPopup;
class SettingsScreen;
class SoundModule;
class SupportScreen;
}  // namespace Vantorel::Common
namespace Vantorel::RacingPrototype {
class RacingCoreGame;
}

namespace Vantorel::Scenes {

// What the scene builder made, for the program and for tests.
struct GameSceneParts {
    Common::GameStartUp* startUp = nullptr;  // on the object "GameController"
    Common::ActiveGameConfig* activeConfig = nullptr;
    Common::AdvertisementModule* ads = nullptr;
    Common::DebugModule* debug = nullptr;
    Common::SoundModule* sound = nullptr;
    Common::PlayerDataModule* playerData = nullptr;
    Common::BackendController* backend = nullptr;
    RacingSceneParts racing;
    Common::MainMenu* mainMenu = nullptr;
    Common::PauseScreen* pause = nullptr;
    Common::FailScreen* fail = nullptr;
    Common::SettingsScreen* settings = nullptr;
    Common::GiftScreen* gift = nullptr;
    Common::SupportScreen* support = nullptr;
    Common::LeaderboardScreen* leaderboard = nullptr;
    Common::AvatarSelectScreen* avatarSelect = nullptr;
    Common::EnterNamePopup* enterName = nullptr;
    Common::QuitPopup* quit = nullptr;
    // The canvas roots of the start-up, in its order; every window is a direct child of one.
    std::vector<Engine::SceneObject*> canvasRoots;
    // Every window, the heads-up display included.
    std::vector<Common::AnimatedWindow*> windows;
};

// What the designer's tools add to the debug canvas once the rest of the scene is wired (the
// tools layer above the game provides it; a game without it has no tuning panel).
using DebugCanvasTools =
    std::function<void(Engine::SceneObject& debugCanvas, Common::ActiveGameConfig& activeConfig,
                       RacingPrototype::RacingCoreGame* run, GameData& data)>;

// Builds the whole scene as code and is its composition root: it hands every module, window and
// the run the few collaborators each one uses, binds the run's events to the display, the sound
// and the ads, and puts the start-up on the object "GameController". Also builds the canvases,
// the racing part (run controller, display, road and cars), the menu templates and every window.
// Loads the designer data the scene is wired with once the templates it names exist; start-up
// loads the configuration through `data`. Throws Engine::AssetError when that data is rejected.
GameSceneParts BuildGameScene(Engine::Scene& scene, GameData& data, TemplateRegistry& templates,
                              const DebugCanvasTools& debugTools = {});

}  // namespace Vantorel::Scenes
