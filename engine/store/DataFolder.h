#pragma once
#include <filesystem>

namespace Engine {

// The folder for the player's files, without creating it: $XDG_DATA_HOME/racer when that variable
// holds an absolute path, else $HOME/.local/share/racer, else "racer-data" in the working folder.
std::filesystem::path DefaultDataFolder();

// The folder for the player's files: `explicitFolder` when given (the --data-dir option), else
// the default above. Created when missing; a folder that cannot be created is reported and
// returned all the same, so that what is stored there falls back to memory.
std::filesystem::path DataFolder(const std::filesystem::path& explicitFolder = {});

}  // namespace Engine
