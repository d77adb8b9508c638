#pragma once
#include <memory>
#include <string_view>

#include "playerdata/PlayerData.h"
#include "resources/ResourceCatalogue.h"

namespace Engine {
class AssetReader;
}

namespace Framework {

// Loads the player-data defaults asset (for example "Data/PlayerData"): "boolValues",
// "intValues" and "stringValues" as lists of {"key", "defaultValue"} ("value" optional), and
// "playerResources" as resource paths. Rejected with Engine::AssetError naming the file and the
// field: an empty or repeated key, and a defaults asset that leaves a counter the game only ever
// adds to unseeded (SessionCount, GamePlayedCount, GamePlayCountToInterstitial, CoinCount, as an
// int entry or a resource's tag) or a sound switch (Music, SFX) without a bool entry.
std::unique_ptr<PlayerData> LoadPlayerData(std::string_view resourcePath, ResourceCatalogue& resources);
std::unique_ptr<PlayerData> ReadPlayerData(const Engine::AssetReader& root, ResourceCatalogue& resources);

}  // namespace Framework
