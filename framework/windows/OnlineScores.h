#pragma once
#include "core/Component.h"

namespace Framework {

// Where the fail window hands a finished run's score for the online boards. The back end's
// controller (online/BackendController.h) implements it and the scene wires it; the window,
// below the back end's client, knows only this.
class OnlineScores : public Engine::Component {
public:
    // The best score of this week that the boards know of.
    virtual int GetPlayerWeeklyHighScore() const = 0;
    // A new best score, of all time or of the week: kept and sent to the boards.
    virtual void SetPlayerHighScore(int score) = 0;
    virtual void SetPlayerWeeklyHighScore(int score) = 0;
};

}  // namespace Framework
