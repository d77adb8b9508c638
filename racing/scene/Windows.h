#pragma once
// The windows of the scene, each with its layout and animated elements. Every window is built
// inactive under its canvas; start-up opens the main menu.
#include "core/SceneObject.h"

namespace Engine {
class Button;
}

namespace Framework {
class MainMenu;
class PauseScreen;
class FailScreen;
class SettingsScreen;
class ControlsScreen;
class GiftScreen;
class SupportScreen;
class AnimatedWindow;
class AvatarSelectScreen;
class DebugModule;
class SoundModule;
class PlayerDataModule;
class QuitPopup;
}  // namespace Framework

namespace Racing {

class BestScoreLabel;

struct MainMenuParts {
    Framework::MainMenu* menu = nullptr;
    Engine::Button* carsButton = nullptr;  // opens the car selection
    BestScoreLabel* bestScore = nullptr;   // told the player data by the scene
};

MainMenuParts BuildMainMenu(Engine::SceneObject& canvas);
Framework::PauseScreen& BuildPauseScreen(Engine::SceneObject& canvas);
Framework::FailScreen& BuildFailScreen(Engine::SceneObject& canvas);
// The switches store their state through `playerData` and click through `sound`.
Framework::SettingsScreen& BuildSettingsScreen(Engine::SceneObject& canvas,
                                               Framework::PlayerDataModule& playerData,
                                               Framework::SoundModule& sound);
// The controls window the settings open: the two keys of each driving key.
Framework::ControlsScreen& BuildControlsScreen(Engine::SceneObject& canvas);
Framework::GiftScreen& BuildGiftScreen(Engine::SceneObject& canvas);
// The master, music and effects volume rows (a label, "-" and "+"), from `top` downwards.
void AddVolumeRows(Engine::SceneObject& panel, float top);
// "Quit the game?" (QUIT / STAY), opened by Escape on the main menu.
Framework::QuitPopup& BuildQuitPopup(Engine::SceneObject& canvas);
// The main menu's Quit button, which ends the game, and its Escape key, which opens the popup.
void AddQuitControls(Framework::MainMenu& menu, Framework::QuitPopup& popup);
// The debug panel (its module on the panel object, hidden) and the numbered in-game log
// (hidden), with a small button that shows and hides the panel.
Framework::DebugModule& BuildDebugPanel(Engine::SceneObject& canvas);

}  // namespace Racing
