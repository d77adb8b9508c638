#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Why a database file could not be opened, so the caller can decide between moving the file aside
// (the file itself is unusable) and keeping the file (the trouble lies elsewhere, e.g. it is busy).
struct StoreOpenProblem {
    bool fileUnusable = false;  // damaged, not a database, a folder, or without permission
    std::string reason;         // a short explanation for the log
};

// A key-value store on one SQLite database file. Each write is one committed transaction, written
// through the write-ahead log with full synchronisation, so it survives a crash of the program or
// of the machine once the call returns. The statements are prepared once and reused.
class SqliteStore final : public KeyValueStore {
public:
    // Opens the database at `file`, creating it when absent, and checks that it is sound. Returns
    // nothing and fills `problem` when the file cannot serve as a store.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, StoreOpenProblem& problem);

    // Only Open constructs a store; the key keeps the constructor usable by make_unique alone.
    class ConstructionKey {
        friend class SqliteStore;
        ConstructionKey() = default;
    };
    SqliteStore(ConstructionKey, std::filesystem::path file, sqlite3* db);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::filesystem::path& File() const { return file_; }

    bool HasKey(std::string_view key) const override;
    std::optional<int> GetInt(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, std::string>> Entries() const override;

private:
    // A prepared statement, finalised with the store.
    struct Statement {
        sqlite3_stmt* handle = nullptr;
    };

    bool Prepare(Statement& statement, const char* sql, StoreOpenProblem& problem);
    // Runs a write statement to completion and resets it; logs a failure.
    void RunWrite(Statement& statement, std::string_view action, std::optional<std::string_view> key);
    void ReportFailure(std::string_view action, std::optional<std::string_view> key, int code) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    Statement select_;
    Statement upsert_;
    Statement delete_;
    Statement deleteAll_;
    Statement entries_;
};

}  // namespace Engine
