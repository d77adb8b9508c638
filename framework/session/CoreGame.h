#pragma once
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Vantorel::Common {

class GameController;
class VantorelWindow;
class PlayerResource;

enum class FailReason { Stuck = 0, OutOfMoves = 1 };

// Base of a game's run controller: the score and coins of the run in progress and the session
// flow every game of the framework shares (start, fail, pause, resume, restart, continue, quit).
class CoreGame : public Engine::ComponentOf<CoreGame> {
public:
    GameController* gameController = nullptr;
    // The run's display window, and what it binds to hear of the score and the run's coins.
    VantorelWindow* coreGameScreen = nullptr;
    std::function<void()> onScoreChanged;
    std::function<void()> onCoinsChanged;
    bool isGamePaused = true;
    std::vector<Engine::Ref<Engine::SceneObject>> thingsToBeHiddenWhenDeactivated;
    bool hideCoreGameElementsAtDeactivation = false;
    Engine::Ref<Engine::SceneObject> currentAvatarVisualRoot;
    Engine::Ref<Engine::SceneObject> coinIcon;
    bool isAdUsedInThisTurn = false;

    virtual void DoGameSpecificThingsStart();
    virtual int GetScore();
    virtual void SetScore(int score);
    virtual void IncreaseScore(int delta);
    virtual int GetCoinsEarnedInThisSession();
    virtual void SetCoinCountsEarnedInThisSession(int score);
    virtual void IncreaseCoinCountsEarnedInThisSession(int delta);
    virtual void SecondChance(FailReason failReason);
    virtual void PlayerQuitTheGame();
    virtual void StartPlayingGame();
    virtual void PlayerFailed();
    virtual void PlayerPaused();
    // The one way to ask for a pause: the display's pause button, the escape key and a front
    // end's loss of focus all come here. Refused (false) unless CanPause.
    bool RequestPause();
    // A run on the road under an open display, not failing, not covered by an ad (the game's
    // clock stands still then): a pause from anywhere else would resume into a dead run.
    virtual bool CanPause() const;
    virtual void PlayerRestartedGame();
    virtual void PlayerWon();
    virtual void SecondChance();
    // The continue ad was skipped or failed: the run stays failed and the fail screen comes back
    // in place of the display that the continue had opened.
    void SecondChanceNotGranted();
    virtual void ResumeGame();
    virtual void PlayerCollectedResourceInGame(PlayerResource& playerResource);
    // Whether the last failure was the chaser's doing (the fail window says "caught" rather than
    // "crashed"); a game without a chaser never is.
    virtual bool WasCaught() const { return false; }

    void SetAdUsage(bool adUsed) { isAdUsedInThisTurn = adUsed; }
    void ConnectToGameController(GameController& controller);
    void InitCoreGame();

protected:
    // Coins of this run already added to the balance by an earlier failure of the same run, so
    // a run that fails, continues and fails again books each coin once.
    int coinsBookedInThisSession = 0;

private:
    void PlaceAvatarVisual();

    int score = 0;
    int coinsEarnedInThisSession = 0;
};

}  // namespace Vantorel::Common
