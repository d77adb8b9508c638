/*
 * Works out the per-user folders from the environment and prepares them for use. The three
 * defaults share one lookup and only compute a path; DataFolder and MoveOnce touch the disk, and
 * report its failures on the console instead of throwing them.
 */
#include "store/DataFolder.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string_view>

#include "log/Console.h"

namespace Engine {

namespace {
// An unset variable and an empty one look the same to the caller. The null test is needed because
// a string_view must not be built from a null pointer.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// $<variable>/racer, else $HOME/<underHome>/racer, else the working folder's "racer-data". A
// relative XDG value is invalid and to be ignored.
std::filesystem::path XdgFolder(const char* variable, const std::filesystem::path& underHome) {
    // Unset and empty values give an empty path, which is not absolute, so one test covers them
    // and relative values alike. With XDG_DATA_HOME=data and HOME=/home/p, the data folder is
    // /home/p/.local/share/racer.
    const std::filesystem::path xdg(Environment(variable));
    if (xdg.is_absolute()) return xdg / "racer";
    const std::string_view home = Environment("HOME");
    if (!home.empty()) return std::filesystem::path(home) / underHome / "racer";
    return std::filesystem::path("racer-data");
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
    return XdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path DefaultStateFolder() {
    return XdgFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
}

std::filesystem::path DefaultConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

void MoveOnce(const std::filesystem::path& from, const std::filesystem::path& to,
              std::initializer_list<const char*> names) {
    std::error_code error;
    // Also false when `to` does not exist yet, so a first move goes on.
    if (std::filesystem::equivalent(from, to, error)) return;
    for (const char* name : names) {
        const std::filesystem::path old = from / name, moved = to / name;
        if (!std::filesystem::is_regular_file(old, error) || std::filesystem::exists(moved, error)) continue;
        // A failure here needs no test of its own: without the folder the rename fails too, and
        // sets `error` afresh.
        std::filesystem::create_directories(to, error);
        std::filesystem::rename(old, moved, error);
        if (error)
            Console::Error(fmt::format("\"{}\" could not be moved to \"{}\" ({}); it stays where it is",
                                       old.string(), moved.string(), error.message()));
        else
            Console::Info(fmt::format("moved \"{}\" to \"{}\"", old.string(), moved.string()));
    }
}

std::filesystem::path DataFolder(const std::filesystem::path& explicitFolder) {
    const std::filesystem::path folder = explicitFolder.empty() ? DefaultDataFolder() : explicitFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::error_code ignored;
    // Catches a path that exists but is no folder, should create_directories let it pass without
    // an error.
    if (!error && !std::filesystem::is_directory(folder, ignored))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        Console::Error(
            fmt::format("Data folder \"{}\" could not be created ({})", folder.string(), error.message()));
    return folder;
}

}  // namespace Engine
