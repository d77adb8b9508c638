#include "resources/PlayerResource.h"

#include "core/Scene.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "session/GameController.h"

namespace Vantorel::Common {

// Finds the controller of the scene once and keeps it; finds it again when it has gone.
GameController* PlayerResource::Controller() {
    if (GameController* kept = gameController.Get()) return kept;
    if (!scene_) return nullptr;
    if (Engine::SceneObject* object = scene_->Find("GameController"))
        gameController = object->GetComponent<GameController>();
    return gameController.Get();
}

namespace {
PlayerDataModule* ModuleOf(GameController* controller) {
    return controller ? controller->playerDataModule : nullptr;
}
}  // namespace

// Without a connected player data module (a resource read outside a running game) the amounts
// go to the same store directly, with the same rules.
int PlayerResource::GetCurrentAmount() {
    if (PlayerDataModule* module = ModuleOf(Controller())) return module->GetInt(PlayerDataTag);
    return PlayerDataStore::GetInt(PlayerDataTag);
}

void PlayerResource::SetCurrentAmount(int amount) {
    if (PlayerDataModule* module = ModuleOf(Controller())) {
        module->SetInt(PlayerDataTag, amount);
    } else {
        PlayerDataStore::SetInt(PlayerDataTag, amount);
    }
}

void PlayerResource::UpdateResourceAmount(int delta, int /*defaultValue: has no effect*/) {
    if (PlayerDataModule* module = ModuleOf(Controller())) {
        module->UpdateInt(PlayerDataTag, delta);
    } else {
        PlayerDataStore::UpdateInt(PlayerDataTag, delta);
    }
}

int TimeRenewingResource::RenewTimeInSeconds() {
    const int cut = PlayerDataStore::GetInt("EnergyFillTimeCut");
    return SaturatingAdd(renewTimeInSeconds, cut);
}

}  // namespace Vantorel::Common
