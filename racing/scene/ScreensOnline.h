#pragma once
// The windows and services of the online and advertising part of the scene: the leaderboard
// screen with its row template, the name popup, the back-end controller on the game's default
// back end, the advertising service and its test-ad overlay, and the bindings of the session
// screens' buttons.
#include "core/SceneObject.h"

namespace Engine {
class Scene;
}

namespace Framework {
struct AdSettings;
class AdvertisementModule;
class BackendController;
struct BackendSettings;
class CoreGame;
class EnterNamePopup;
class FailScreen;
class GiftScreen;
class LeaderboardScreen;
class PauseScreen;
class SettingsScreen;
}  // namespace Framework

namespace Racing {

Framework::LeaderboardScreen& BuildLeaderboardWindow(Engine::SceneObject& canvas);
Framework::EnterNamePopup& BuildEnterNameWindow(Engine::SceneObject& canvas);

// The back-end controller with `settings` (from "Data/BackendSettings"): on the back-end server
// they name, else on the embedded back end in the data folder (in memory when the program has no
// data folder). A newly named player posts the last score of `run`.
Framework::BackendController& BuildBackend(Engine::Scene& scene, Framework::CoreGame& run,
                                           Framework::LeaderboardScreen& leaderboard,
                                           const Framework::BackendSettings& settings);

// The desktop advertising service next to the ad module, the adapter's `settings` (from
// "Data/AdSettings"), and the overlay that shows a test ad (on a canvas of its own, `sortOrder`).
void BuildAdvertising(Engine::Scene& scene, Framework::AdvertisementModule& ads,
                      const Framework::AdSettings& settings, int sortOrder);

// Binds the buttons of the pause, fail, settings and gift windows to their screens.
void BindSessionScreens(Framework::PauseScreen& pause, Framework::FailScreen& fail,
                        Framework::SettingsScreen& settings, Framework::GiftScreen& gift);

}  // namespace Racing
