#include "store/PlayerStore.h"

#include <fmt/format.h>

#include "log/Console.h"
#include "store/DamagedFile.h"
#include "store/FileLock.h"
#include "store/MemoryStore.h"
#include "store/SqliteStore.h"

namespace Engine {

namespace {

constexpr const char* inMemoryOnly = "keeping the data in memory for this run only";

// The values of a sound file that this run may not write, copied into memory; an empty memory
// store when they cannot be read. `note` tells which of the two it is, for the message.
std::unique_ptr<KeyValueStore> CopyIntoMemory(const std::filesystem::path& file, std::string& note) {
    auto memory = std::make_unique<MemoryStore>();
    StoreOpenProblem problem;
    const auto reader = SqliteStore::Open(file, problem, SqliteStore::Access::ReadOnly);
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
    note = "playing on a copy of its values in memory for this run; the file is left as it is";
    return memory;
}

std::filesystem::path LockFileOf(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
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
    if (!problem.damaged) {
        auto copy = CopyIntoMemory(file, note);
        Console::Error(
            fmt::format("Store file \"{}\" could not be opened ({}); {}", name, problem.reason, note));
        return copy;
    }

    std::error_code moveError;
    const std::filesystem::path aside = MoveDamagedFileAside(file, moveError);
    if (moveError) {
        Console::Error(fmt::format("Store file \"{}\" is unusable ({}) and could not be moved aside ({}); {}",
                                   name, problem.reason, moveError.message(), inMemoryOnly));
        return std::make_unique<MemoryStore>();
    }

    StoreOpenProblem freshProblem;
    if (auto store = SqliteStore::Open(file, freshProblem)) {
        store->HoldLock(std::move(lock));
        Console::Error(
            fmt::format("Store file \"{}\" was unusable ({}); moved it to \"{}\" and started an empty store",
                        name, problem.reason, aside.string()));
        return store;
    }
    Console::Error(
        fmt::format("Store file \"{}\" was unusable ({}); moved it to \"{}\", but a new store could not "
                    "be created ({}); {}",
                    name, problem.reason, aside.string(), freshProblem.reason, inMemoryOnly));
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
