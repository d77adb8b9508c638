/*
 * Turns the player's entry into a sector's trigger volume into the run's sectorReached event;
 * other colliders are ignored.
 */
#include "actors/SectorTriggers.h"

#include "core/SceneObject.h"
#include "log/Console.h"
#include "physics/Collider.h"
#include "road/RunView.h"

namespace Racing {

void SectorStartTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    Engine::Console::Debug("new sector has spawned");
    if (RunView* game = coreGame.Get()) game->events.sectorReached.Raise();
}

// Until coreGame is set, an entry is logged but raises nothing.
void SectorStartTrigger::SetCoreGame(RunView& game) {
    coreGame = game;
}

void SectorEndTrigger::OnTriggerEnter(Engine::Collider&) {}

}  // namespace Racing
