#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "store/KeyValueStore.h"
#include "store/detail/FileLock.h"

namespace Engine {

class SqliteDatabase;
class SqliteStatement;

// Why a database file could not be opened, so the caller can decide between moving the file aside
// (it is damaged, a folder stands in its place, or it is no save of this game) and leaving it as
// it is (read-only, busy, a full disk, a link or a special file in its place, a newer format).
struct StoreOpenProblem {
    bool damaged = false;  // the file is worth nothing as a save and is to be moved aside
    bool notOurs = false;  // the file is sound but belongs to another program: moved aside too
    std::string reason;    // a short explanation for the log
};

// A key-value store on one SQLite database file. Every value is read into memory when the store
// opens, so no read waits on the file. Each write is one committed transaction (or one per
// batch), written through the write-ahead log with full synchronisation, so it survives a crash
// of the program or of the machine once the call returns. The log is checkpointed every few
// commits so that it does not grow. A save that fails (a full disk, the file busy with another
// program, which is never waited for) is reported once and kept in memory: its values are read
// back from there and go into the next save that succeeds, at the next write or at a retry.
// Statements are prepared once and reused.
//
// The files are marked as this game's (application_id and user_version). A file that is not
// ours is refused untouched; a save made before the mark (holding exactly our table) is marked.
class SqliteStore final : public KeyValueStore {
public:
    // ReadOnly reads every commit, from a copy when a write-ahead log holds some; AsCheckpointed
    // reads the file alone, without the commits that its log holds (when not even a copy can be
    // made, as on a full disk).
    enum class Access { ReadWrite, ReadOnly, AsCheckpointed };

    // The mark of the game's save files (SQLite's application_id, "RACE" in ASCII) and the
    // format of what they hold (user_version). The server's database carries a mark of its own.
    static constexpr int ApplicationId = 0x52414345;
    static constexpr int FormatVersion = 1;

    // Opens the database at `file` (ReadWrite creates it when absent) and checks that it is sound
    // with SQLite's full integrity check and that it is a save of this game. Returns nothing and
    // fills `problem` when it cannot serve as a store. A symbolic link, a FIFO or a device in its
    // place (or in a side file's place) is refused without opening it. ReadOnly never creates or
    // changes a file beside it: a write-ahead log that holds commits is read from a copy made in
    // a private temporary folder.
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
    bool HasUnsavedChanges() const override { return !pending_.empty() || pendingDeleteAll_; }
    void RetrySave() override;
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
    // Reads every row into memory; false (with `reason`) when the table cannot be read.
    bool Load(SqliteDatabase& database, std::string& reason);
    void Write(std::string_view key, PendingWrite write);
    // Saves the unsaved writes in one transaction; reported when it fails.
    void Save();
    void SaveOnce();

    std::filesystem::path file_;
    std::unique_ptr<SqliteDatabase> database_;  // none for a store opened to read only
    std::unique_ptr<SqliteStatement> upsert_;
    std::unique_ptr<SqliteStatement> delete_;
    std::unique_ptr<SqliteStatement> deleteAll_;
    // What the store holds: the file's rows with every write applied. Values of a kind that only
    // another program writes (a real number, a blob, a null) are kept as text, readable as neither.
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> unreadable_;
    std::map<std::string, PendingWrite, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
    int batchDepth_ = 0;
    int commitsSinceCheckpoint_ = 0;
    int failedSaves_ = 0;  // in a row
    int commits_ = 0;
    FileLock lock_;
};

}  // namespace Engine
