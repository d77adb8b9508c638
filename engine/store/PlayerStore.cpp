#include "store/PlayerStore.h"

#include <fmt/format.h>

#include "log/Console.h"
#include "store/DamagedFile.h"
#include "store/MemoryStore.h"
#include "store/detail/FileLock.h"
#include "store/detail/SqliteStore.h"

namespace Engine {

namespace {

constexpr const char* inMemoryOnly = "keeping the data in memory for this run only";

// The values of a sound file that this run may not write, copied into memory; an empty memory
// store when they cannot be read. `note` tells which of the two it is, for the message.
std::unique_ptr<KeyValueStore> CopyIntoMemory(const std::filesystem::path& file, std::string& note) {
    auto memory = std::make_unique<MemoryStore>();
    StoreOpenProblem problem;
    auto reader = SqliteStore::Open(file, problem, SqliteStore::Access::ReadOnly);
    const char* without = "";
    if (!reader && !problem.damaged && !problem.notOurs) {
        // Not even a copy of its write-ahead log could be made (a full disk): the file as it was
        // last checkpointed, a few saves behind at most.
        StoreOpenProblem ignored;
        reader = SqliteStore::Open(file, ignored, SqliteStore::Access::AsCheckpointed);
        if (reader && !problem.reason.empty()) without = " (without the last saves in its write-ahead log)";
    }
    if (!reader) {
        note = "starting from empty data in memory for this run; the file is left as it is";
        return memory;
    }
    for (const auto& [key, value] : reader->Entries()) {
        if (const auto number = reader->GetInt(key)) {
            memory->SetInt(key, *number);
        } else {
            memory->SetString(key, value);
        }
    }
    note = fmt::format("playing on a copy of its values{} in memory for this run; the file is left as it is",
                       without);
    return memory;
}

std::filesystem::path LockFileOf(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
    // The suffix is appended and the extension kept: player-data.db gives player-data.db.lock. As
    // a file of its own, the lock stays in force while the database is renamed and created anew.
    lock += ".lock";
    return lock;
}

}  // namespace

std::filesystem::path PlayerStoreFile(const std::filesystem::path& folder) {
    return folder / "player-data.db";
}

std::unique_ptr<KeyValueStore> OpenStoreFileToRead(const std::filesystem::path& file, std::string& reason) {
    StoreOpenProblem problem;
    auto store = SqliteStore::Open(file, problem, SqliteStore::Access::ReadOnly);
    // `reason` is left untouched when the open succeeds.
    if (!store) reason = problem.reason;
    return store;
}

std::unique_ptr<KeyValueStore> OpenStoreFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string note;

    // Two games on one file would overwrite each other's counts: the second one does not write.
    // A lock that cannot be taken may hide a game that holds it, so it counts as held.
    FileLock lock;
    std::string lockProblem;
    const std::filesystem::path lockFile = LockFileOf(file);
    const FileLock::Outcome locked = FileLock::TryAcquire(lockFile, lock, &lockProblem);
    if (locked != FileLock::Outcome::Acquired) {
        auto copy = CopyIntoMemory(file, note);
        if (locked == FileLock::Outcome::HeldElsewhere) {
            Console::Error(fmt::format("Store file \"{}\" is in use by another game; {}", name, note));
        } else {
            Console::Error(fmt::format(
                "Store file \"{}\" could not be opened (its lock file \"{}\" cannot be taken: {}; another "
                "game may hold the save); {}",
                name, lockFile.string(), lockProblem, note));
        }
        return copy;
    }

    StoreOpenProblem problem;
    if (auto store = SqliteStore::Open(file, problem)) {
        store->HoldLock(std::move(lock));
        return store;
    }
    if (!problem.damaged && !problem.notOurs) {
        auto copy = CopyIntoMemory(file, note);
        Console::Error(
            fmt::format("Store file \"{}\" could not be opened ({}); {}", name, problem.reason, note));
        return copy;
    }

    // A damaged file, or a sound database of another program: kept as it is under a new name,
    // and a save of our own starts in its place. Another program's file never gets our table.
    const std::string what = problem.notOurs ? fmt::format("is not this game's save ({})", problem.reason)
                                             : fmt::format("was unusable ({})", problem.reason);
    std::error_code moveError;
    const std::filesystem::path aside =
        problem.notOurs ? MoveFileAside(file, "not-ours", moveError) : MoveDamagedFileAside(file, moveError);
    if (moveError) {
        Console::Error(fmt::format("Store file \"{}\" {} and could not be moved aside ({}); {}", name,
                                   problem.notOurs ? what : fmt::format("is unusable ({})", problem.reason),
                                   moveError.message(), inMemoryOnly));
        return std::make_unique<MemoryStore>();
    }

    StoreOpenProblem freshProblem;
    if (auto store = SqliteStore::Open(file, freshProblem)) {
        store->HoldLock(std::move(lock));
        Console::Error(fmt::format("Store file \"{}\" {}; moved it to \"{}\" and started an empty store",
                                   name, what, aside.string()));
        return store;
    }
    Console::Error(
        fmt::format("Store file \"{}\" {}; moved it to \"{}\", but a new store could not be created ({}); {}",
                    name, what, aside.string(), freshProblem.reason, inMemoryOnly));
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<KeyValueStore> OpenPlayerStore(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Console::Error(fmt::format("Data folder \"{}\" could not be created ({}); {}", folder.string(),
                                   error.message(), inMemoryOnly));
        return std::make_unique<MemoryStore>();
    }
    return OpenStoreFile(PlayerStoreFile(folder));
}

}  // namespace Engine
