#pragma once
#include "core/Component.h"

namespace Framework {

class AnimatedWindow;

// The run as the framework's other parts see it: the main menu starts it, the fail and pause
// windows restart, resume and end it and show its score, the continue ad grants its second
// chance, the interstitial skips a run that used an ad, the back end posts its score. The run
// controller (session/CoreGame.h) implements it; these parts sit below the session and call
// down to nothing above them.
class SessionRun : public Engine::Component {
public:
    // The run's display: the menu opens it for a run, the fail and pause windows hand back to it.
    virtual AnimatedWindow* Display() const = 0;
    virtual int GetScore() = 0;
    virtual int GetCoinsEarnedInThisSession() = 0;
    // Whether the last failure was the chaser's doing ("CAUGHT!" rather than "CRASHED!").
    virtual bool WasCaught() const = 0;
    // How many failures this session has had: whether the fail window opens for a new run's
    // end or comes back over the same one.
    virtual int FailureCount() const = 0;
    // Whether this run already used its continue ad (the fail window offers no second one).
    virtual bool AdUsedInThisTurn() const = 0;

    virtual void StartPlayingGame() = 0;
    virtual void PlayerRestartedGame() = 0;
    virtual void ResumeGame() = 0;
    virtual void PlayerQuitTheGame() = 0;
    // The main menu opens over the game's world: the run puts away what it left there.
    virtual void PrepareForMenu() = 0;
    // The continue ad was watched: the failed run goes on.
    virtual void SecondChance() = 0;
    // The continue ad was skipped or failed: the run stays failed.
    virtual void SecondChanceNotGranted() = 0;
};

}  // namespace Framework
