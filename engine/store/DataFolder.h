#pragma once
#include <filesystem>
#include <initializer_list>

namespace Engine {

// The folder for the player's files, without creating it: $XDG_DATA_HOME/racer when that variable
// holds an absolute path, else $HOME/.local/share/racer, else "racer-data" in the working folder.
std::filesystem::path DefaultDataFolder();

// The folder for the player's files: `explicitFolder` when given (the --data-dir option), else
// the default above. Created when missing; a folder that cannot be created is reported and
// returned all the same, so that what is stored there falls back to memory.
std::filesystem::path DataFolder(const std::filesystem::path& explicitFolder = {});

// The folders of the freedesktop layout beside the data folder, without creating them: the
// game's state (its log) in $XDG_STATE_HOME/racer, else $HOME/.local/state/racer; its settings
// of the desktop (the window's size and place) in $XDG_CONFIG_HOME/racer, else
// $HOME/.config/racer; relative values are ignored, and without a home "racer-data" is used.
std::filesystem::path DefaultStateFolder();
std::filesystem::path DefaultConfigFolder();

// Moves each of `names` from the folder `from` into `to` (created when missing) unless `to`
// already has one: an older layout kept them all in the data folder, and is moved once. Says
// what it moved; a file that cannot be moved stays where it is.
void MoveOnce(const std::filesystem::path& from, const std::filesystem::path& to,
              std::initializer_list<const char*> names);

}  // namespace Engine
