#pragma once
#include <filesystem>
#include <memory>

#include "store/KeyValueStore.h"

namespace Engine {

// The player's store file in a data folder: <folder>/player-data.db.
std::filesystem::path PlayerStoreFile(const std::filesystem::path& folder);

// Opens the store file, never failing. A file that cannot serve as a store (damaged, not a
// database, a folder in its place, no permission) is renamed to <file>.corrupt-YYYYMMDD-HHMMSS
// and an empty store starts in its place, with one error line saying so. When no file store can
// be had at all, the data is kept in memory for the run, with an error line saying why.
std::unique_ptr<KeyValueStore> OpenStoreFile(const std::filesystem::path& file);

// OpenStoreFile on the player's store file in `folder`, creating the folder when missing.
std::unique_ptr<KeyValueStore> OpenPlayerStore(const std::filesystem::path& folder);

}  // namespace Engine
