/*
 * Opens the SQLite store for the back-end service and decides what to do when the file cannot be
 * used. The store is opened once and, if asked for, checked; a damaged file may be moved away,
 * after which the same opening step runs a second time on the now free path. Whatever the outcome,
 * a service is built, with an empty store pointer when both attempts failed.
 */
#include "service/SqliteBackend.h"

#include "log/Console.h"
#include "storage/SqliteBackendStore.h"
#include "store/DamagedFile.h"

namespace Backend {

std::shared_ptr<BackendService> OpenSqliteBackend(const std::filesystem::path& file,
                                                  BackendService::Options options,
                                                  SqliteBackendStore::Sync sync, OnDamage onDamage) {
    // A folder that cannot be created is not reported here: opening the file then fails and gives
    // the error line its reason.
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    const std::string name = file.string();
    const bool moveAside = onDamage == OnDamage::MoveAside && file != ":memory:";
    const auto open = [&](std::string& error, bool& damaged) {
        std::shared_ptr<SqliteBackendStore> store = SqliteBackendStore::Open(file, error, sync, &damaged);
        // The full check runs only where its verdict can be acted on; with Refuse, only damage
        // that opening itself meets is found.
        if (store && moveAside) {
            const std::string verdict = store->IntegrityCheck();
            if (verdict != "ok") {
                error = "integrity check: " + verdict;
                damaged = true;
                // The connection is closed before the file is moved.
                store.reset();
            }
        }
        return store;
    };
    std::string error;
    bool damaged = false;
    std::shared_ptr<SqliteBackendStore> store = open(error, damaged);
    if (!store && damaged && moveAside) {
        std::error_code moveError;
        const std::filesystem::path aside = Engine::MoveDamagedFileAside(file, moveError);
        if (moveError) {
            Engine::Console::Error("Back end: its database " + name + " is damaged (" + error +
                                   ") and could not be moved aside (" + moveError.message() +
                                   "); it answers every request with an error");
        } else {
            std::string freshError;
            bool freshDamaged = false;
            store = open(freshError, freshDamaged);
            if (store)
                Engine::Console::Error("Back end: its database " + name + " was damaged (" + error +
                                       "); moved it to " + aside.string() + " and started afresh");
            else
                Engine::Console::Error("Back end: its database " + name + " was damaged and moved to " +
                                       aside.string() + ", but a new one could not be created (" +
                                       freshError + "); it answers every request with an error");
        }
    } else if (!store) {
        Engine::Console::Error("Back end: its database " + name + " is unusable (" + error +
                               "); it answers every request with an error");
    }
    // The same store serves as account store and as leaderboard store, so both arguments share one
    // object.
    return std::make_shared<BackendService>(store, store, std::move(options));
}

}  // namespace Backend
