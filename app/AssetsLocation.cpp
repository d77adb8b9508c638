#include "AssetsLocation.h"

#include <cstdlib>
#include <system_error>

#include "assets/Assets.h"

namespace Racer {

std::filesystem::path ProgramFile() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}

bool HoldsAssets(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / "Data" / "GameConfig1.json", error);
}

std::optional<std::filesystem::path> InstalledAssets(const std::filesystem::path& programFile) {
    if (programFile.empty()) return std::nullopt;
    const std::filesystem::path folder = programFile.parent_path().parent_path() / "share" / "racer";
    if (!HoldsAssets(folder)) return std::nullopt;
    return folder.lexically_normal();
}

std::optional<std::string> LocateAssets(const std::filesystem::path& given) {
    if (!given.empty()) {
        Engine::Assets::SetRoot(given);
        if (HoldsAssets(given)) return std::nullopt;
        return "the folder given with --assets (" + given.string() +
               ") holds no game data (Data/GameConfig1.json)";
    }
    const char* environment = std::getenv("RACER_ASSETS");
    if (environment && *environment) {
        if (HoldsAssets(environment)) return std::nullopt;
        return std::string("the folder in RACER_ASSETS (") + environment +
               ") holds no game data (Data/GameConfig1.json)";
    }
    const std::filesystem::path program = ProgramFile();
    if (const auto installed = InstalledAssets(program)) {
        Engine::Assets::SetRoot(*installed);
        return std::nullopt;
    }
    const std::filesystem::path built = Engine::Assets::Root();
    if (HoldsAssets(built)) return std::nullopt;
    const std::filesystem::path beside = program.empty()
                                             ? std::filesystem::path("../share/racer")
                                             : program.parent_path().parent_path() / "share" / "racer";
    return "the game data was not found (looked in " + beside.lexically_normal().string() + " and " +
           built.string() + "); give the assets folder with --assets DIR";
}

}  // namespace Racer
