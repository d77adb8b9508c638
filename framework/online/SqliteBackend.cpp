/*
 * Opens the SQLite store, creating its folder first, and builds the back-end service on it; the
 * one store fills both storage roles of the service.
 */
#include "online/SqliteBackend.h"

#include "log/Console.h"
#include "online/SqliteBackendStore.h"

namespace Vantorel::Common {

std::shared_ptr<BackendService> OpenSqliteBackend(const std::filesystem::path& file,
                                                  BackendService::Options options,
                                                  SqliteBackendStore::Sync sync) {
    // A folder that cannot be created is not reported here, since opening the file then fails and
    // gives the error.
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    std::string error;
    std::shared_ptr<SqliteBackendStore> store = SqliteBackendStore::Open(file, error, sync);
    if (!store)
        Engine::Console::Error("Back end: its database " + file.string() + " is unusable (" + error +
                               "); it answers every request with an error");
    return std::make_shared<BackendService>(store, store, std::move(options));
}

}  // namespace Vantorel::Common
