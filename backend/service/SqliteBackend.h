#pragma once
#include <filesystem>
#include <memory>

#include "service/BackendService.h"
#include "storage/SqliteBackendStore.h"

namespace Backend {

// What becomes of a damaged file (no database, or one that fails SQLite's integrity check).
// Refuse: it is left untouched and reported, as any unusable file (the server's data is not to be
// thrown away unseen). MoveAside: the game's own back end would otherwise fail every request for
// ever, so the file is checked when opened, moved aside as <file>.corrupt-YYYYMMDD-HHMMSS with
// its side files, and a fresh one starts, with one error line.
enum class OnDamage { Refuse, MoveAside };

// The back-end service on one SQLite file (in memory for ":memory:"), its folder created when
// missing. A file that cannot serve is reported in one error line naming it, and the service
// then answers every request with ServiceUnavailable.
std::shared_ptr<BackendService> OpenSqliteBackend(
    const std::filesystem::path& file, BackendService::Options options = {},
    SqliteBackendStore::Sync sync = SqliteBackendStore::Sync::Full, OnDamage onDamage = OnDamage::Refuse);

}  // namespace Backend
