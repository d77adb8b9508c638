#pragma once
#include <filesystem>
#include <string_view>

#include "assets/AssetDocument.h"
#include "assets/AssetError.h"

namespace Engine {

// A folder of data assets, in which resource paths are resolved: "Data/GameConfig1" is
// <root>/Data/GameConfig1.json. Nothing in the process holds a current folder: each game is handed
// its own (its scene's services carry it), so two games side by side may read different data.
class AssetFolder {
public:
    // The folder in the environment variable RACER_ASSETS, else the assets folder of the source
    // tree (RACER_ASSETS_DIR).
    AssetFolder();
    explicit AssetFolder(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // The file of a resource path. A path that is empty, absolute or climbs out of the root with
    // ".." throws AssetError.
    std::filesystem::path FileOf(std::string_view resourcePath) const;
    bool Exists(std::string_view resourcePath) const;

    // Loads and parses the asset; a missing or unreadable file or malformed JSON throws AssetError.
    AssetDocument Load(std::string_view resourcePath) const;

private:
    std::filesystem::path root_;
};

// Loads and parses an asset file wherever it lies, with the errors of AssetFolder::Load.
AssetDocument LoadAssetFile(const std::filesystem::path& file);

}  // namespace Engine
