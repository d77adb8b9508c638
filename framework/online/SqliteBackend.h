#pragma once
#include <filesystem>
#include <memory>

#include "online/BackendService.h"
#include "online/SqliteBackendStore.h"

namespace Vantorel::Common {

// The back-end service on one SQLite file (in memory for ":memory:"), its folder created when
// missing. A file that cannot serve is reported in one error line naming it, and the service
// then answers every request with ServiceUnavailable.
std::shared_ptr<BackendService> OpenSqliteBackend(
    const std::filesystem::path& file, BackendService::Options options = {},
    SqliteBackendStore::Sync sync = SqliteBackendStore::Sync::Full);

}  // namespace Vantorel::Common
