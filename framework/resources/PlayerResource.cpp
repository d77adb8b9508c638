#include "resources/PlayerResource.h"

#include "playerdata/PlayerDataStore.h"

namespace Framework {

// Amounts live in the player store under the resource's key, with the store's rules (a key not
// yet stored reads as its absent value; updates saturate at the 32-bit limits).
int PlayerResource::GetCurrentAmount() {
    return PlayerDataStore::GetInt(PlayerDataTag);
}

void PlayerResource::SetCurrentAmount(int amount) {
    PlayerDataStore::SetInt(PlayerDataTag, amount);
}

void PlayerResource::UpdateResourceAmount(int delta, int /*defaultValue: has no effect*/) {
    PlayerDataStore::UpdateInt(PlayerDataTag, delta);
}

int TimeRenewingResource::RenewTimeInSeconds() {
    const int cut = PlayerDataStore::GetInt("EnergyFillTimeCut");
    return SaturatingAdd(renewTimeInSeconds, cut);
}

}  // namespace Framework
