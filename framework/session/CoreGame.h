#pragma once
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/EventList.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "game/SessionRun.h"

namespace Framework {

class ActiveGameConfig;
class AnimatedWindow;
class PlayerDataModule;
class PlayerResource;

enum class FailReason { Stuck = 0, OutOfMoves = 1 };

// Base of a game's run controller: the score and coins of the run in progress and the session
// flow every game of the framework shares (start, fail, pause, resume, restart, continue, quit).
// The windows, the ads and the back end below the session reach it as a SessionRun.
class CoreGame : public Engine::ComponentOf<CoreGame, SessionRun> {
public:
    // The run's display window; the windows a failure and a pause hand over to; the configuration
    // in force and the player data that names the chosen car. Wired by the scene.
    AnimatedWindow* coreGameScreen = nullptr;
    Engine::Ref<AnimatedWindow> failScreen;
    Engine::Ref<AnimatedWindow> pauseScreen;
    Engine::Ref<ActiveGameConfig> activeConfig;
    Engine::Ref<PlayerDataModule> playerData;
    // What the run tells the scene: the display and the sound bind to these.
    Engine::EventList OnScoreChanged;   // the score changed
    Engine::EventList OnCoinsChanged;   // the run's coins changed
    Engine::EventList OnRunFailed;      // the run ended in a failure (the fail screen follows)
    Engine::EventList OnRunPaused;      // the run stopped for the pause screen
    Engine::EventList OnRunResumed;     // the run goes on after a pause
    Engine::EventList OnRunRestarting;  // a new run from the fail screen, before it starts
    bool isGamePaused = true;
    std::vector<Engine::Ref<Engine::SceneObject>> thingsToBeHiddenWhenDeactivated;
    bool hideCoreGameElementsAtDeactivation = false;
    Engine::Ref<Engine::SceneObject> currentAvatarVisualRoot;
    Engine::Ref<Engine::SceneObject> coinIcon;
    bool isAdUsedInThisTurn = false;

    AnimatedWindow* Display() const override { return coreGameScreen; }
    bool AdUsedInThisTurn() const override { return isAdUsedInThisTurn; }

    virtual void DoGameSpecificThingsStart();
    int GetScore() override;
    virtual void SetScore(int score);
    virtual void IncreaseScore(int delta);
    int GetCoinsEarnedInThisSession() override;
    virtual void SetCoinCountsEarnedInThisSession(int score);
    virtual void IncreaseCoinCountsEarnedInThisSession(int delta);
    virtual void SecondChance(FailReason failReason);
    void PlayerQuitTheGame() override;
    void StartPlayingGame() override;
    virtual void PlayerFailed();
    virtual void PlayerPaused();
    // The one way to ask for a pause: the display's pause button, the escape key and a front
    // end's loss of focus all come here. Refused (false) unless CanPause.
    bool RequestPause();
    // A run on the road under an open display, not failing, not covered by an ad (the game's
    // clock stands still then): a pause from anywhere else would resume into a dead run.
    virtual bool CanPause() const;
    void PlayerRestartedGame() override;
    virtual void PlayerWon();
    void SecondChance() override;
    // The continue ad was skipped or failed: the run stays failed and the fail screen comes back
    // in place of the display that the continue had opened.
    void SecondChanceNotGranted() override;
    void ResumeGame() override;
    virtual void PlayerCollectedResourceInGame(PlayerResource& playerResource);
    // Whether the last failure was the chaser's doing (the fail window says "CAUGHT!" rather than
    // "CRASHED!"); a game without a chaser never is.
    bool WasCaught() const override { return false; }
    // The main menu opens over the game's world: a game puts away what its last run left there
    // (a wreck, traffic, a power-up's badge), so the menu shows it clean. Nothing by default.
    void PrepareForMenu() override {}

    void SetAdUsage(bool adUsed) { isAdUsedInThisTurn = adUsed; }
    // How many failures this session has had: tells the fail screen whether it opens for a new
    // run's end or comes back over the same one (after a continue ad that was not watched).
    int FailureCount() const override { return failureCount; }
    // Prepares the run's scene and leaves the run inactive (start-up does this once).
    void InitCoreGame();

protected:
    // Coins of this run already added to the balance by an earlier failure of the same run, so
    // a run that fails, continues and fails again books each coin once.
    int coinsBookedInThisSession = 0;

private:
    void PlaceAvatarVisual();

    int score = 0;
    int coinsEarnedInThisSession = 0;
    int failureCount = 0;
};

}  // namespace Framework
