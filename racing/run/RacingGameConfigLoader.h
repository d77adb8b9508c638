#pragma once
#include <memory>
#include <string_view>

#include "resources/ResourceCatalogue.h"
#include "run/RacingGameConfig.h"

namespace Engine {
class AssetReader;
}

namespace Racing {

// Loads a racing configuration asset (for example "Data/GameConfig1"): every base and racing
// field, the avatars by their resource paths and the special menu templates by name (null for
// none). A configuration the game cannot run on is rejected with Engine::AssetError naming the
// file and the field: a missing or unknown field, a key given under both its spelling and its old
// misspelling (either alone loads: designers' files keep the old ones), the per-step arrays
// (straightMovementSpeeds, laneChangeSpeeds, fovs) missing, empty or of different lengths, no
// NPCVehicleSpeeds, a time or step count that is not positive, no avatars, or a default avatar outside the
// list.
std::unique_ptr<GameConfigAsset> LoadGameConfig(std::string_view resourcePath,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate);
std::unique_ptr<GameConfigAsset> ReadGameConfig(const Engine::AssetReader& root,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate);

}  // namespace Racing
