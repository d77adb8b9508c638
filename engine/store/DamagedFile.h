#pragma once
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Engine {

// Renames a damaged database file and the side files SQLite keeps beside it (-wal, -shm,
// -journal) to <file>.corrupt-YYYYMMDD-HHMMSS (then -2, -3, ... when taken), so that a fresh
// database can start in its place and the old one is kept for inspection. A stale write-ahead log
// left beside a new database would be replayed into it, hence the side files travel too. Returns
// the new name, or an empty path with `error` set.
std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& file, std::error_code& error);

// The same with another word in the new name: <file>.<label>-YYYYMMDD-HHMMSS ("not-ours" for a
// sound database of another program).
std::filesystem::path MoveFileAside(const std::filesystem::path& file, std::string_view label,
                                    std::error_code& error);

}  // namespace Engine
