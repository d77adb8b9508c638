/*
 * Works out where the player's files go, from the caller's choice or the environment, then makes
 * sure that the folder exists.
 */
#include "store/DataFolder.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string_view>

#include "log/Console.h"

namespace Engine {

namespace {
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is not set reads the same as an empty one; a string_view must not be built
    // from a null pointer.
    return value != nullptr ? std::string_view(value) : std::string_view();
}
}  // namespace

std::filesystem::path DefaultDataFolder() {
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    const std::filesystem::path xdg(Environment("XDG_DATA_HOME"));
    if (xdg.is_absolute()) return xdg / "racer";
    const std::string_view home = Environment("HOME");
    if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / "racer";
    return std::filesystem::path("racer-data");
}

std::filesystem::path DataFolder(const std::filesystem::path& explicitFolder) {
    const std::filesystem::path folder = explicitFolder.empty() ? DefaultDataFolder() : explicitFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::error_code ignored;
    // The path may exist as a plain file, which create_directories need not report. When the query
    // itself fails, is_directory answers false, so that case is reported as well.
    if (!error && !std::filesystem::is_directory(folder, ignored))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        Console::Error(
            fmt::format("Data folder \"{}\" could not be created ({})", folder.string(), error.message()));
    return folder;
}

}  // namespace Engine
