#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "config/RacingGameConfig.h"
#include "resources/ResourceCatalogue.h"

namespace Engine {
class AssetReader;
struct DataKind;
}  // namespace Engine

namespace Racing {

// Loads a racing configuration asset (for example "Data/GameConfig1"): every base and racing
// field, the avatars by their resource paths and the special menu templates by name (null for
// none). The asset is checked against its field table first (GameConfigFields: unknown and
// missing fields, both spellings of one key, types, bounds, known names; either spelling alone
// loads, designers' files keep the old ones); then the rules across fields: the per-step arrays
// of one length, each maximum gap not below its minimum, the avatars found and none twice, the
// default avatar among them, the special templates found. A refusal is an Engine::AssetError
// naming the file, the field, the rule and what was found. `fields` is the table to check
// against (another one only in tests of the table itself).
std::unique_ptr<GameConfigAsset> LoadGameConfig(std::string_view resourcePath,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate);
std::unique_ptr<GameConfigAsset> ReadGameConfig(const Engine::AssetReader& root,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate,
                                                const Engine::DataKind& fields);
// The same from a configuration file wherever it lies (one the tuning panel saved); its name is
// the file's name without ".json".
std::unique_ptr<GameConfigAsset> LoadGameConfigFile(const std::filesystem::path& file,
                                                    Framework::ResourceCatalogue& resources,
                                                    const Framework::TemplateLookup& findTemplate);
std::unique_ptr<GameConfigAsset> ReadGameConfig(const Engine::AssetReader& root,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate);

}  // namespace Racing
