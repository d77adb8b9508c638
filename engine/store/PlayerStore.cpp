#include "store/PlayerStore.h"

#include <fmt/format.h>

#include <array>
#include <ctime>

#include "log/Console.h"
#include "store/MemoryStore.h"
#include "store/SqliteStore.h"

namespace Engine {

namespace {

// Files SQLite keeps beside a database. They travel with it: a stale write-ahead log left beside a
// new database would be replayed into it.
constexpr std::array<const char*, 3> sideFileSuffixes = {"-wal", "-shm", "-journal"};

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    const size_t size = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(text.data(), size);
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// A name beside `file` that nothing uses yet: <file>.corrupt-<time>, then -2, -3, ... when taken.
std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    const std::filesystem::path base = WithSuffix(file, ".corrupt-" + TimeStamp());
    std::filesystem::path candidate = base;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, error)); ++n)
        candidate = WithSuffix(base, fmt::format("-{}", n));
    return candidate;
}

// Renames the file and its side files out of the way; the new name, or an error.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& error) {
    const std::filesystem::path aside = FreeAsideName(file);
    std::filesystem::rename(file, aside, error);
    if (error) return {};
    for (const char* suffix : sideFileSuffixes) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(side, ignored))) continue;
        std::filesystem::rename(side, WithSuffix(aside, suffix), error);
        if (error) return {};
    }
    return aside;
}

constexpr const char* inMemoryOnly = "keeping the data in memory for this run only";

}  // namespace

std::filesystem::path PlayerStoreFile(const std::filesystem::path& folder) {
    return folder / "player-data.db";
}

std::unique_ptr<KeyValueStore> OpenStoreFile(const std::filesystem::path& file) {
    StoreOpenProblem problem;
    if (auto store = SqliteStore::Open(file, problem)) return store;
    const std::string name = file.string();
    if (!problem.fileUnusable) {
        Console::Error(fmt::format("Store file \"{}\" could not be opened ({}); {}", name, problem.reason,
                                   inMemoryOnly));
        return std::make_unique<MemoryStore>();
    }

    std::error_code moveError;
    const std::filesystem::path aside = MoveAside(file, moveError);
    if (moveError) {
        Console::Error(fmt::format("Store file \"{}\" is unusable ({}) and could not be moved aside ({}); {}",
                                   name, problem.reason, moveError.message(), inMemoryOnly));
        return std::make_unique<MemoryStore>();
    }

    StoreOpenProblem freshProblem;
    if (auto store = SqliteStore::Open(file, freshProblem)) {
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
