#pragma once
// The windows of the scene, each with its layout and animated elements. Every window is built
// inactive under its canvas; start-up opens the main menu.
#include "core/SceneObject.h"

namespace Engine {
class Button;
}

namespace Vantorel::Common {
class MainMenu;
class PauseScreen;
class FailScreen;
class SettingsScreen;
class GiftScreen;
class SupportScreen;
class VantorelWindow;
class AvatarSelectScreen;
class DebugModule;
class SoundModule;
class GameController;
}  // namespace Vantorel::Common

namespace Vantorel::Scenes {

struct MainMenuParts {
    Common::MainMenu* menu = nullptr;
    Engine::Button* carsButton = nullptr;  // opens the car selection
};

MainMenuParts BuildMainMenu(Engine::SceneObject& canvas);
Common::PauseScreen& BuildPauseScreen(Engine::SceneObject& canvas);
Common::FailScreen& BuildFailScreen(Engine::SceneObject& canvas);
Common::SettingsScreen& BuildSettingsScreen(Engine::SceneObject& canvas, Common::GameController& controller,
                                            Common::SoundModule& sound);
Common::GiftScreen& BuildGiftScreen(Engine::SceneObject& canvas);
// The debug panel (its module on the panel object, hidden) and the numbered in-game log
// (hidden), with a small button that shows and hides the panel.
Common::DebugModule& BuildDebugPanel(Engine::SceneObject& canvas);

}  // namespace Vantorel::Scenes
