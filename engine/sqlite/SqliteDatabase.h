#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;

namespace Engine {

// One connection to an SQLite database file, closed with the object. Every failing call throws
// SqliteError with SQLite's extended result code, so a caller can tell a damaged file (IsDamage)
// from trouble around it (busy, read-only, disk full). The player store is built on it.
class SqliteDatabase {
public:
    enum class Access {
        ReadWriteCreate,  // creates the file when absent
        ReadOnly,         // never writes; a file whose log is absent or empty gets no side files either
        AsItStands,       // never writes and creates nothing: the file alone, any log beside it unread
        ReadBeside,       // never writes; reads beside a writer of the file, seeing each of its commits
    };

    // Opens `file` (":memory:" for a private in-memory database). A symbolic link is not followed.
    SqliteDatabase(const std::filesystem::path& file, Access access);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that return no rows of interest.
    void Execute(const char* sql);
    // Ends the open transaction without its changes; never throws (for cleanup paths).
    void RollBack() noexcept;
    // SQLite's full integrity check: "ok" for a sound database, else its first finding.
    std::string IntegrityCheck();
    // Copies the write-ahead log into the database and restarts the log from its beginning, so
    // that it does not grow; returns false (without throwing) when readers keep it from finishing.
    bool Checkpoint();
    bool IsReadOnly() const;
    // The last failure's message, for reports.
    std::string Message() const;
    sqlite3* Handle() const { return db_; }

    // Throws SqliteError for a code other than SQLITE_OK, with `what` and SQLite's message; an
    // I/O error that a full disk caused is reported as SQLITE_FULL.
    void Check(int code, const char* what) const;
    // How long a call waits for another connection's lock before it fails as busy (1 s at first).
    void SetBusyWait(std::chrono::milliseconds wait);
    // `code`, or SQLITE_FULL when it is an I/O error that a full disk caused.
    int FileSystemCode(int code) const;

private:
    sqlite3* db_ = nullptr;
};

// An immediate transaction: begun at construction, rolled back at destruction unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteDatabase& database_;
    bool open_ = true;
};

}  // namespace Engine
