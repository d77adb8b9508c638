#pragma once
// Where the program finds its data assets when neither --assets nor $RACER_ASSETS names them.
#include <filesystem>
#include <optional>
#include <string>

#include "assets/AssetFolder.h"

namespace Racer {

// The program's own file (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path ProgramFile();

// True when `folder` holds the game's data assets (its played configuration).
bool HoldsAssets(const std::filesystem::path& folder);

// The assets of an installed program: <program folder>/../share/racer, when they are there.
std::optional<std::filesystem::path> InstalledAssets(const std::filesystem::path& programFile);

// The game's data: the folder given with --assets or in $RACER_ASSETS, else the installed folder
// next to the program, else the source tree the program was built from. `problem` is an error
// text for the player when none of them holds the assets (empty when `folder` does).
struct AssetsLocation {
    Engine::AssetFolder folder;
    std::string problem;
};
AssetsLocation LocateAssets(const std::filesystem::path& given);

}  // namespace Racer
