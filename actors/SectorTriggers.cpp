/*
 * Asks the racing game for a new sector when an object tagged "Player" enters a start trigger.
 * Until SetCoreGame has supplied the game, an entry is only logged; an end trigger ignores
 * entries.
 */
#include "actors/SectorTriggers.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Console.h"
#include "platform/physics/Collider.h"
#include "racing/RacingCoreGame.h"

namespace Vantorel::RacingPrototype {

void SectorStartTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    Engine::Console::Info("new sector has spawned");
    if (RacingCoreGame* game = coreGame.Get()) game->SpawnNewSector();
}

void SectorStartTrigger::SetCoreGame(RacingCoreGame& game) {
    coreGame = game;
}

void SectorEndTrigger::OnTriggerEnter(Engine::Collider&) {}

}  // namespace Vantorel::RacingPrototype
