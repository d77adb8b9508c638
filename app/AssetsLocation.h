#pragma once
// Where the program finds its data assets when neither --assets nor $RACER_ASSETS names them.
#include <filesystem>
#include <optional>
#include <string>

namespace Racer {

// The program's own file (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path ProgramFile();

// True when `folder` holds the game's data assets (its played configuration).
bool HoldsAssets(const std::filesystem::path& folder);

// The assets of an installed program: <program folder>/../share/racer, when they are there.
std::optional<std::filesystem::path> InstalledAssets(const std::filesystem::path& programFile);

// Points Engine::Assets at the game's data: --assets or $RACER_ASSETS when given, else the
// installed folder next to the program, else the source tree the program was built from. Returns
// an error text for the player when none of them holds the assets.
std::optional<std::string> LocateAssets(const std::filesystem::path& given);

}  // namespace Racer
