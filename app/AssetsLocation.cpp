/*
 * Finds the folder with the game data by testing candidates for one marker file. LocateAssets
 * tries the --assets folder, then RACER_ASSETS, then the installed folder derived from the
 * program's own path, then the built-in folder. A folder named by the player ends the search even
 * when it is wrong, so the mistake is reported instead of hidden by another folder's data.
 */
#include "AssetsLocation.h"

#include <cstdlib>
#include <system_error>

namespace Racer {

std::filesystem::path ProgramFile() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}

bool HoldsAssets(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload makes an unreadable or missing path count as false instead of
    // throwing.
    return std::filesystem::is_regular_file(folder / "Data" / "GameConfig1.json", error);
}

std::optional<std::filesystem::path> InstalledAssets(const std::filesystem::path& programFile) {
    if (programFile.empty()) return std::nullopt;
    // Two parents drop the file name and its folder: /usr/local/bin/racer gives /usr/local, then
    // /usr/local/share/racer.
    const std::filesystem::path folder = programFile.parent_path().parent_path() / "share" / "racer";
    if (!HoldsAssets(folder)) return std::nullopt;
    return folder.lexically_normal();
}

AssetsLocation LocateAssets(const std::filesystem::path& given) {
    if (!given.empty()) {
        AssetsLocation location{Engine::AssetFolder(given), {}};
        if (!HoldsAssets(given))
            location.problem = "the folder given with --assets (" + given.string() +
                               ") holds no game data (Data/GameConfig1.json)";
        return location;
    }
    // Without --assets the default folder is $RACER_ASSETS when set, else the source tree.
    const Engine::AssetFolder fallback;
    const char* environment = std::getenv("RACER_ASSETS");
    // A variable that is set but empty counts as unset.
    if (environment && *environment) {
        if (HoldsAssets(environment)) return {fallback, {}};
        return {fallback, std::string("the folder in RACER_ASSETS (") + environment +
                              ") holds no game data (Data/GameConfig1.json)"};
    }
    const std::filesystem::path program = ProgramFile();
    if (const auto installed = InstalledAssets(program)) return {Engine::AssetFolder(*installed), {}};
    const std::filesystem::path& built = fallback.Root();
    if (HoldsAssets(built)) return {fallback, {}};
    // Needed for the message only; the relative form stands in when the program's path could not
    // be read.
    const std::filesystem::path beside = program.empty()
                                             ? std::filesystem::path("../share/racer")
                                             : program.parent_path().parent_path() / "share" / "racer";
    return {fallback, "the game data was not found (looked in " + beside.lexically_normal().string() +
                          " and " + built.string() + "); give the assets folder with --assets DIR"};
}

}  // namespace Racer
