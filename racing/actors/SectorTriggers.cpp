/*
 * Asks the run controller for a new sector when an object tagged "Player" enters the start
 * trigger; other objects, or a trigger without a controller, spawn nothing.
 */
#include "actors/SectorTriggers.h"

#include "core/SceneObject.h"
#include "log/Console.h"
#include "physics/Collider.h"
#include "run/RacingCoreGame.h"

namespace Racing {

void SectorStartTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    Engine::Console::Debug("new sector has spawned");
    if (RacingCoreGame* game = coreGame.Get()) game->SpawnNewSector();
}

void SectorStartTrigger::SetCoreGame(RacingCoreGame& game) {
    coreGame = game;
}

void SectorEndTrigger::OnTriggerEnter(Engine::Collider&) {}

}  // namespace Racing
