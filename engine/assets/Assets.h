#pragma once
#include <filesystem>
#include <string_view>

#include "assets/AssetDocument.h"
#include "assets/AssetError.h"

namespace Engine::Assets {

// The folder that resource paths are resolved in: the one given to SetRoot, else the environment
// variable RACER_ASSETS, else the assets folder of the source tree (RACER_ASSETS_DIR).
std::filesystem::path Root();
// Overrides the root; an empty path returns to the environment and the built-in default.
void SetRoot(std::filesystem::path root);

// The file of a resource path: "Data/GameConfig1" is <root>/Data/GameConfig1.json. A path that is
// empty, absolute or climbs out of the root with ".." throws AssetError.
std::filesystem::path FileOf(std::string_view resourcePath);
bool Exists(std::string_view resourcePath);

// Loads and parses the asset; a missing or unreadable file or malformed JSON throws AssetError.
AssetDocument Load(std::string_view resourcePath);
AssetDocument LoadFile(const std::filesystem::path& file);

}  // namespace Engine::Assets
