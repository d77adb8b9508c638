#pragma once
#include <filesystem>
#include <memory>

#include "store/KeyValueStore.h"

namespace Engine {

// The player's store file in a data folder: <folder>/player-data.db.
std::filesystem::path PlayerStoreFile(const std::filesystem::path& folder);

// Opens the store file for a game, never failing, with one error line whenever the file is not
// used as it is:
// - a damaged file (or a folder in its place) is renamed to <file>.corrupt-YYYYMMDD-HHMMSS and an
//   empty store starts in its place;
// - a file that is sound but cannot be written (read-only, no permission, a full disk, busy), a
//   link or special file in its place, or a file another game holds (<file>.lock) is left as it
//   is: the game plays on a copy of its values in memory (when they can be read) for the run.
std::unique_ptr<KeyValueStore> OpenStoreFile(const std::filesystem::path& file);

// Opens the store file only to read it: nothing is created, moved or written. Returns nothing,
// with `reason` filled, when the file cannot be read as a sound store.
std::unique_ptr<KeyValueStore> OpenStoreFileToRead(const std::filesystem::path& file, std::string& reason);

// OpenStoreFile on the player's store file in `folder`, creating the folder when missing.
std::unique_ptr<KeyValueStore> OpenPlayerStore(const std::filesystem::path& folder);

}  // namespace Engine
