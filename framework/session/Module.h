#pragma once
#include "core/Component.h"
#include "core/Ref.h"

namespace Vantorel::Common {

class GameController;

// Base of the modules the game controller connects at start-up.
class Module : public Engine::ComponentOf<Module> {
public:
    GameController* gameController = nullptr;

    virtual void ConnectToGameController(GameController& controller) { gameController = &controller; }
};

}  // namespace Vantorel::Common
