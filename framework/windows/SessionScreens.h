#pragma once
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Framework {

class AdvertisementModule;
class MainMenu;
class OnlineScores;
class PlayerDataModule;
class SecondChanceReward;
class SessionRun;
class SoundModule;

// The windows around a run and the main menu.
class FailScreen : public Engine::ComponentOf<FailScreen, AnimatedWindow> {
public:
    Engine::Ref<Engine::Text> scoreText;
    Engine::Ref<Engine::Text> normalBextScoreText;
    SecondChanceReward* secondChancereward = nullptr;
    Engine::Ref<Engine::SceneObject> continueWithRewardedAdButton;
    Engine::Ref<Engine::SceneObject> normalScoreRoot;
    Engine::Ref<Engine::SceneObject> newBestScoreRoot;
    Engine::Ref<Engine::Text> newBestScoreText;
    Engine::Ref<Engine::SceneObject> adIsNotReadyRoot;
    Engine::Ref<Engine::Text> failTitleText;  // "CAUGHT!" or "CRASHED!"
    Engine::Ref<Engine::Text> runCoinsText;   // the coins of the run
    // The continue offer's ring: a radial fill that empties over `continueCountdownSeconds` from
    // the open while the offer is shown (the offer itself stands as long as the window does).
    Engine::Ref<Engine::Image> continueCountdown;
    float continueCountdownSeconds = 6.0f;
    // What lies under the continue button (restart, menu): at `buttonsWithContinue` while a
    // continue is offered, else moved up to `buttonsWithoutContinue`, so the window closes up.
    Engine::Ref<Engine::RectTransform> buttonsUnderContinue;
    Engine::Vector2 buttonsWithContinue{0.0f, 0.0f};
    Engine::Vector2 buttonsWithoutContinue{0.0f, 0.0f};
    // Wired by the scene: the failed run (its display follows a continue or a restart), the
    // sting, the continue ad, the menu and the back end that hears of a new best score.
    Engine::Ref<SessionRun> run;
    Engine::Ref<SoundModule> sound;
    Engine::Ref<AdvertisementModule> ads;
    Engine::Ref<MainMenu> mainMenu;
    Engine::Ref<OnlineScores> backend;

    void DoSpecificThingsAtOpen() override;
    void ContinueOnClick();
    void Restart();
    void QuitOnClick();
    void Update() override;

private:
    float countdownLeft = 0.0f;  // seconds of the continue ring
    // The score's layout, chosen once per run's end: the best score is stored then, so a fail
    // screen that comes back over the same failure would otherwise no longer see a new best.
    void ShowScore(SessionRun* game);
    int failureShown = -1;  // the run controller's failure count the score was shown for
};

class PauseScreen : public Engine::ComponentOf<PauseScreen, AnimatedWindow> {
public:
    Engine::Ref<SessionRun> run;  // the paused run
    Engine::Ref<MainMenu> mainMenu;
    void ContinueOnClick();
    void QuitOnClick();
};

// The settings: sound switches and volumes, the quality and full screen, the controls window,
// and a reset of all of them that leaves progress alone.
class SettingsScreen : public Engine::ComponentOf<SettingsScreen, AnimatedWindow> {
public:
    void DoSpecificThingsAtOpen() override;
    void quitButtonOnClick();
    void ControlsButtonOnClick();
    // Every setting back to its default (ResetSettings); the rows show the defaults at once.
    void ResetSettingsOnClick();
    Engine::Ref<Engine::Text> versionText;
    Engine::Ref<SoundModule> sound;
    Engine::Ref<MainMenu> mainMenu;
    Engine::Ref<PlayerDataModule> playerData;
    Engine::Ref<AnimatedWindow> controlsScreen;
    Engine::Ref<Engine::SceneObject> panel;  // its rows, shown afresh after a reset
};

class GiftScreen : public Engine::ComponentOf<GiftScreen, AnimatedWindow> {
public:
    Engine::Ref<MainMenu> mainMenu;
    void CloseButtonOnClick();
};

class StoreModule : public Engine::ComponentOf<StoreModule, AnimatedWindow> {
public:
    void DoSpecificThingsAtOpen() override { AnimatedWindow::DoSpecificThingsAtOpen(); }
    void DoSpecificThingsAtClose() override { AnimatedWindow::DoSpecificThingsAtClose(); }
};

}  // namespace Framework
