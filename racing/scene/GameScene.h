#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scene/GameData.h"
#include "scene/RacingScene.h"
#include "scene/TemplateRegistry.h"

namespace Engine {
class Scene;
class SceneObject;
}  // namespace Engine

namespace Framework {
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
class ControlsScreen;
class SoundModule;
class SupportScreen;
}  // namespace Framework
namespace Racing {
class RacingCoreGame;
}

namespace Racing {

// What the scene builder made, for the program and for tests.
struct GameSceneParts {
    Framework::GameStartUp* startUp = nullptr;  // on the object "GameController"
    Framework::ActiveGameConfig* activeConfig = nullptr;
    Framework::AdvertisementModule* ads = nullptr;
    Framework::DebugModule* debug = nullptr;
    Framework::SoundModule* sound = nullptr;
    Framework::PlayerDataModule* playerData = nullptr;
    Framework::BackendController* backend = nullptr;
    RacingSceneParts racing;
    Framework::MainMenu* mainMenu = nullptr;
    Framework::PauseScreen* pause = nullptr;
    Framework::FailScreen* fail = nullptr;
    Framework::SettingsScreen* settings = nullptr;
    Framework::ControlsScreen* controls = nullptr;
    Framework::GiftScreen* gift = nullptr;
    Framework::SupportScreen* support = nullptr;
    Framework::LeaderboardScreen* leaderboard = nullptr;
    Framework::AvatarSelectScreen* avatarSelect = nullptr;
    Framework::EnterNamePopup* enterName = nullptr;
    Framework::QuitPopup* quit = nullptr;
    // The canvas roots of the start-up, in its order; every window is a direct child of one.
    std::vector<Engine::SceneObject*> canvasRoots;
    // Every window, the heads-up display included.
    std::vector<Framework::AnimatedWindow*> windows;
};

// What the designer's tools add to the debug canvas once the rest of the scene is wired (the
// tools layer above the game provides it; a game without it has no tuning panel).
using DebugCanvasTools =
    std::function<void(Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig& activeConfig,
                       Racing::RacingCoreGame* run, GameData& data)>;

// Builds the whole scene as code and is its composition root: it hands every module, window and
// the run the few collaborators each one uses, binds the run's events to the display, the sound
// and the ads, and puts the start-up on the object "GameController". Also builds the canvases,
// the racing part (run controller, display, road and cars), the menu templates and every window.
// Loads the designer data the scene is wired with once the templates it names exist; start-up
// loads the configuration through `data`. Throws Engine::AssetError when that data is rejected.
// A non-empty `backendUrl` is the back-end server to play against, whatever the settings say.
GameSceneParts BuildGameScene(Engine::Scene& scene, GameData& data, TemplateRegistry& templates,
                              const std::string& backendUrl = {}, const DebugCanvasTools& debugTools = {});

}  // namespace Racing
