#pragma once

namespace Engine {
class Scene;
}

namespace Vantorel::RacingPrototype {

class RacingCoreGame;

// The run controller of the scene: the object tagged "CoreGame", also while it is inactive
// between runs.
RacingCoreGame* FindRunController(Engine::Scene& scene);

}  // namespace Vantorel::RacingPrototype
