#include "playerdata/PlayerDataStore.h"
#include "resources/PlayerResource.h"

// The amounts of the player's resources (declared with the resources, resources/PlayerResource.h)
// are kept here, beside the store they live in: the resources sit below the player data and
// name its store only by a forward declaration.

namespace Framework {

// Amounts live in the player store under the resource's key, with the store's rules (a key not
// yet stored reads as its absent value; updates saturate at the 32-bit limits).
int PlayerResource::GetCurrentAmount(const PlayerDataStore& store) const {
    return store.GetInt(PlayerDataTag);
}

void PlayerResource::SetCurrentAmount(const PlayerDataStore& store, int amount) const {
    store.SetInt(PlayerDataTag, amount);
}

void PlayerResource::UpdateResourceAmount(const PlayerDataStore& store, int delta,
                                          int /*defaultValue: has no effect*/) const {
    store.UpdateInt(PlayerDataTag, delta);
}

int TimeRenewingResource::RenewTimeInSeconds(const PlayerDataStore& store) const {
    const int cut = store.GetInt("EnergyFillTimeCut");
    return SaturatingAdd(renewTimeInSeconds, cut);
}

}  // namespace Framework
