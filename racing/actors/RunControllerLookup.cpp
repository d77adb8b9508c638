/*
 * Searches by tag first, then by component type, and accepts the second result only if its object
 * carries the same tag; otherwise the result is null.
 */
#include "actors/RunControllerLookup.h"

#include "core/Scene.h"
#include "run/RacingCoreGame.h"

namespace Vantorel::RacingPrototype {

RacingCoreGame* FindRunController(Engine::Scene& scene) {
    if (Engine::SceneObject* tagged = scene.FindWithTag("CoreGame"))
        if (RacingCoreGame* game = tagged->GetComponent<RacingCoreGame>()) return game;
    RacingCoreGame* game = scene.FindComponent<RacingCoreGame>(true);
    return game && game->object().CompareTag("CoreGame") ? game : nullptr;
}

}  // namespace Vantorel::RacingPrototype
