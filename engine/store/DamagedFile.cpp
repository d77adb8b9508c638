/*
 * Renames a database and its side files as a set. The new name is settled once, for the main file,
 * and each side file takes that name plus its own suffix, so SQLite can still match them up.
 */
#include "store/DamagedFile.h"

#include <fmt/format.h>

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace Engine {

namespace {

constexpr std::array<const char*, 3> sideFileSuffixes = {"-wal", "-shm", "-journal"};

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    const size_t size = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(text.data(), size);
}

// Appends to the file name itself, where / would add a path component: player-data.db with -wal
// gives player-data.db-wal.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// A name beside `file` that nothing uses yet: <file>.<label>-<time>, then -2, -3, ... when taken.
std::filesystem::path FreeAsideName(const std::filesystem::path& file, std::string_view label) {
    const std::filesystem::path base = WithSuffix(file, fmt::format(".{}-{}", label, TimeStamp()));
    std::filesystem::path candidate = base;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as taken. Each number
    // is added to base, not to the last candidate: -2 is followed by -3, not by -2-3.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, error)); ++n)
        candidate = WithSuffix(base, fmt::format("-{}", n));
    return candidate;
}

}  // namespace

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& file, std::error_code& error) {
    return MoveFileAside(file, "corrupt", error);
}

std::filesystem::path MoveFileAside(const std::filesystem::path& file, std::string_view label,
                                    std::error_code& error) {
    const std::filesystem::path aside = FreeAsideName(file, label);
    std::filesystem::rename(file, aside, error);
    if (error) return {};
    for (const char* suffix : sideFileSuffixes) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(side, ignored))) continue;
        std::filesystem::rename(side, WithSuffix(aside, suffix), error);
        // The main file has already moved by now and this side file is still in the old place, so
        // an error does not mean that nothing changed.
        if (error) return {};
    }
    return aside;
}

}  // namespace Engine
