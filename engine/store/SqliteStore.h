#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "store/FileLock.h"
#include "store/KeyValueStore.h"

namespace Engine {

class SqliteDatabase;
class SqliteStatement;

// Why a database file could not be opened, so the caller can decide between moving the file aside
// (it is damaged, or a folder stands in its place) and leaving it as it is (read-only, busy, a
// full disk, a link or a special file in its place).
struct StoreOpenProblem {
    bool damaged = false;  // only then is the file worth nothing and to be moved aside
    std::string reason;    // a short explanation for the log
};

// A key-value store on one SQLite database file. Each write is one committed transaction (or one
// per batch), written through the write-ahead log with full synchronisation, so it survives a
// crash of the program or of the machine once the call returns. The log is checkpointed every
// few commits so that it does not grow. A save that fails (a full disk) is retried once and
// reported; its values stay in memory, are read back from there, and go into the next save that
// succeeds. Statements are prepared once and reused.
class SqliteStore final : public KeyValueStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens the database at `file` (ReadWrite creates it when absent) and checks that it is sound
    // with SQLite's full integrity check. Returns nothing and fills `problem` when it cannot serve
    // as a store. A symbolic link, a FIFO or a device in its place (or in a side file's place) is
    // refused without opening it.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, StoreOpenProblem& problem,
                                             Access access = Access::ReadWrite);

    // Only Open constructs a store; the key keeps the constructor usable by make_unique alone.
    class ConstructionKey {
        friend class SqliteStore;
        ConstructionKey() = default;
    };
    SqliteStore(ConstructionKey, std::filesystem::path file, std::unique_ptr<SqliteDatabase> database);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::filesystem::path& File() const { return file_; }
    // Keeps another game off the file for the store's life.
    void HoldLock(FileLock lock) { lock_ = std::move(lock); }
    // Writes that no save has taken yet (after a failed save).
    bool HasUnsavedChanges() const { return !pending_.empty() || pendingDeleteAll_; }
    // Transactions committed since the store opened.
    int CommitCount() const { return commits_; }

    bool HasKey(std::string_view key) const override;
    std::optional<int> GetInt(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, std::string>> Entries() const override;
    void BeginBatch() override { ++batchDepth_; }
    void EndBatch() override;

private:
    using Value = std::variant<int, std::string>;
    // A write not yet saved: the new value, or a deletion.
    struct PendingWrite {
        bool erase = false;
        Value value;
    };

    void Prepare();
    // The value under the key: an unsaved write first, else the file's.
    std::optional<Value> Read(std::string_view key) const;
    void Write(std::string_view key, PendingWrite write);
    // Saves the unsaved writes in one transaction; retried once, reported when it fails.
    void Save();
    void SaveOnce();
    void ReportReadFailure(std::string_view key, const std::exception& error) const;

    std::filesystem::path file_;
    std::unique_ptr<SqliteDatabase> database_;
    std::unique_ptr<SqliteStatement> select_;
    std::unique_ptr<SqliteStatement> upsert_;
    std::unique_ptr<SqliteStatement> delete_;
    std::unique_ptr<SqliteStatement> deleteAll_;
    std::unique_ptr<SqliteStatement> entries_;
    std::map<std::string, PendingWrite, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
    int batchDepth_ = 0;
    int commitsSinceCheckpoint_ = 0;
    int failedSaves_ = 0;  // in a row
    int commits_ = 0;
    FileLock lock_;
};

}  // namespace Engine
