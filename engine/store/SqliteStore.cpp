/*
 * Stores keys and values in one SQLite table, with a layer of unsaved writes in memory on top. A
 * set or delete goes into pending_ first; outside a batch Save commits it at once, and inside one
 * it waits for the outermost EndBatch. Reads look at that layer before the file, so they see
 * writes that are still waiting or whose save failed. Open has to check the file and prepare the
 * statements before a store is handed out. Later SQLite errors in reads and saves are logged
 * rather than passed to the caller.
 */
#include "store/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <limits>

#include "log/Console.h"
#include "sqlite/SqliteDatabase.h"
#include "sqlite/SqliteError.h"
#include "sqlite/SqliteStatement.h"

namespace Engine {

namespace {

// A checkpoint every few commits keeps the write-ahead log at a few pages, so that a nearly full
// disk still takes every save.
constexpr int commitsPerCheckpoint = 4;

// SQLite finds these files by adding the suffix to the database's name and opens them itself, so
// Open has to look at them beforehand.
constexpr std::array<const char*, 3> sideFileSuffixes = {"-wal", "-shm", "-journal"};

// Turns the common result codes into plain reasons for the log. The primary code is compared, so
// the extended variants of a code get the same text.
std::string Describe(const SqliteError& error) {
    if (error.PrimaryCode() == SQLITE_NOTADB) return "the file is not a database";
    if (error.PrimaryCode() == SQLITE_CORRUPT) return "the file is damaged";
    if (error.PrimaryCode() == SQLITE_FULL) return "the disk is full";
    if (error.PrimaryCode() == SQLITE_READONLY) return "no permission to write it";
    if (error.PrimaryCode() == SQLITE_CANTOPEN || error.PrimaryCode() == SQLITE_PERM)
        return "no permission to read and write it";
    const std::string_view what = error.what();
    // For other codes the text after the last ": " is kept: "step: database is locked" becomes
    // "database is locked". A message without a colon is used whole.
    const size_t colon = what.rfind(": ");
    return std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
}

// What stands at `path` when it is neither absent nor a regular file nor a folder.
std::optional<std::string> SpecialFileAt(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link is reported even when it leads to a
    // regular file or to nothing.
    switch (std::filesystem::symlink_status(path, error).type()) {
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::regular:
        case std::filesystem::file_type::directory:
            return std::nullopt;
        case std::filesystem::file_type::symlink:
            return "a symbolic link";
        case std::filesystem::file_type::fifo:
            return "a FIFO";
        case std::filesystem::file_type::socket:
            return "a socket";
        default:
            return "a device or special file";
    }
}

std::string ValueText(const std::variant<int, std::string>& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, StoreOpenProblem& problem,
                                               Access access) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    // Folders are handled first because SpecialFileAt lets them pass. This is the one refusal
    // before opening that sets `damaged`, which makes the caller move the folder aside.
    if (status.type() == std::filesystem::file_type::directory) {
        problem = {true, "a folder is in its place"};
        return nullptr;
    }
    if (const auto special = SpecialFileAt(file)) {
        problem = {false, *special + " is in its place"};
        return nullptr;
    }
    for (const char* suffix : sideFileSuffixes) {
        std::filesystem::path side = file;
        side += suffix;
        if (const auto special = SpecialFileAt(side)) {
            problem = {false,
                       fmt::format("{} is in the place of its side file \"{}\"", *special, side.string())};
            return nullptr;
        }
    }
    // Taken before the database is opened, since opening may create the file. A file that was
    // absent is never called damaged, whatever fails later, so there is nothing to move aside.
    const bool existed = status.type() == std::filesystem::file_type::regular;
    if (access == Access::ReadOnly && !existed) {
        problem = {false, "there is no such file"};
        return nullptr;
    }

    try {
        auto database = std::make_unique<SqliteDatabase>(file, access == Access::ReadOnly
                                                                   ? SqliteDatabase::Access::ReadOnly
                                                                   : SqliteDatabase::Access::ReadWriteCreate);
        if (access == Access::ReadWrite) {
            // SQLite may quietly open a write-protected file to read only although writing was
            // asked for. Without this test the store would open and then fail on its first save.
            if (database->IsReadOnly()) {
                problem = {false, "no permission to write it"};
                return nullptr;
            }
            // The write-ahead log with full synchronisation makes each commit durable with one
            // sync; where the log is unavailable SQLite keeps its rollback journal, which FULL
            // makes durable as well.
            database->Execute("PRAGMA journal_mode=WAL");
            database->Execute("PRAGMA synchronous=FULL");
        }
        // Runs before the table is created, so that nothing is added to a file that turns out to
        // be damaged.
        const std::string verdict = database->IntegrityCheck();
        if (verdict != "ok") {
            problem = {existed, fmt::format("the file is damaged (integrity check: {})", verdict)};
            return nullptr;
        }
        // The value column has no declared type, so SQLite keeps each value as the kind it was given.
        if (access == Access::ReadWrite)
            database->Execute(
                "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
                " WITHOUT ROWID");
        auto store = std::make_unique<SqliteStore>(ConstructionKey(), file, std::move(database));
        try {
            // Preparing also checks the layout: SQLite refuses a statement that names a missing
            // table or column. A read-only open creates no table, so a database without one is
            // found out here.
            store->Prepare();
        } catch (const SqliteError& failure) {
            // A database of some other program, whose "entries" table is missing or has other
            // columns: it can never serve as this store.
            problem = {existed && failure.PrimaryCode() == SQLITE_ERROR, Describe(failure)};
            if (failure.IsDamage()) problem.damaged = existed;
            return nullptr;
        }
        return store;
    } catch (const SqliteError& failure) {
        problem = {existed && failure.IsDamage(), Describe(failure)};
        return nullptr;
    }
}

SqliteStore::SqliteStore(ConstructionKey, std::filesystem::path file,
                         std::unique_ptr<SqliteDatabase> database)
    : file_(std::move(file)), database_(std::move(database)) {}

SqliteStore::~SqliteStore() {
    // Changes can still be waiting after a failed save or in a batch that was not ended. Save
    // empties the pending state when it succeeds, so the second test is true only when this last
    // try failed too.
    if (HasUnsavedChanges()) Save();
    if (HasUnsavedChanges())
        Console::Error(fmt::format("Store \"{}\": the last changes could not be saved", file_.string()));
    // The statements go before the connection that they belong to.
    select_.reset();
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    entries_.reset();
}

// Needs the table to exist and throws SqliteError when a statement does not fit it. On a read-only
// connection the three writing statements stay null, which SaveOnce relies on to refuse a save.
void SqliteStore::Prepare() {
    select_ = std::make_unique<SqliteStatement>(*database_, "SELECT value FROM entries WHERE key = ?1", true);
    entries_ =
        std::make_unique<SqliteStatement>(*database_, "SELECT key, value FROM entries ORDER BY key", true);
    if (database_->IsReadOnly()) return;
    upsert_ = std::make_unique<SqliteStatement>(
        *database_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)", true);
    delete_ = std::make_unique<SqliteStatement>(*database_, "DELETE FROM entries WHERE key = ?1", true);
    deleteAll_ = std::make_unique<SqliteStatement>(*database_, "DELETE FROM entries", true);
}

void SqliteStore::ReportReadFailure(std::string_view key, const std::exception& error) const {
    Console::Error(
        fmt::format("Store \"{}\": could not read \"{}\" ({})", file_.string(), key, error.what()));
}

// The order of the lookups matters. After DeleteAll and SetInt("a", 1) in one batch, "a" is found
// in pending_ and gives 1, while "b" stops at pendingDeleteAll_ and is absent even if the file
// still has it.
std::optional<SqliteStore::Value> SqliteStore::Read(std::string_view key) const {
    if (const auto it = pending_.find(key); it != pending_.end()) {
        if (it->second.erase) return std::nullopt;
        return it->second.value;
    }
    if (pendingDeleteAll_) return std::nullopt;
    try {
        select_->Bind(1, key);
        std::optional<Value> value;
        if (select_->Step()) {
            if (select_->IsInteger(0)) {
                const std::int64_t number = select_->Int(0);
                // The number is compared as 64 bits before it is narrowed: 5000000000 is above
                // 2147483647 and is reported, where a plain cast would give some other number.
                if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                    // Only another program could have written this; it is no 32-bit integer of ours.
                    Console::Error(
                        fmt::format("Store \"{}\": \"{}\" holds {}, beyond a 32-bit integer; read as absent",
                                    file_.string(), key, number));
                } else {
                    value = static_cast<int>(number);
                }
            } else if (select_->IsText(0)) {
                value = select_->Text(0);
            }  // another kind (only another program writes one): readable as neither
        }
        // A select that is not reset keeps its read transaction open, which can stop a checkpoint
        // from finishing. The error path resets it for the same reason, and so that the next
        // lookup can bind again.
        select_->Reset();
        return value;
    } catch (const SqliteError& error) {
        select_->Reset();
        ReportReadFailure(key, error);
        return std::nullopt;
    }
}

// Looks for the row only and not at its value. A key whose value is of another kind, or too large
// for an int, exists here although GetInt and GetString both return nothing.
bool SqliteStore::HasKey(std::string_view key) const {
    if (const auto it = pending_.find(key); it != pending_.end()) return !it->second.erase;
    if (pendingDeleteAll_) return false;
    try {
        select_->Bind(1, key);
        const bool found = select_->Step();
        select_->Reset();
        return found;
    } catch (const SqliteError& error) {
        select_->Reset();
        ReportReadFailure(key, error);
        return false;
    }
}

std::optional<int> SqliteStore::GetInt(std::string_view key) const {
    const std::optional<Value> value = Read(key);
    if (value && std::holds_alternative<int>(*value)) return std::get<int>(*value);
    return std::nullopt;
}

std::optional<std::string> SqliteStore::GetString(std::string_view key) const {
    const std::optional<Value> value = Read(key);
    if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
    return std::nullopt;
}

// Keeps one entry per key, the latest: setting "a" to 1 and then to 2 in a batch writes a single
// row with 2. Outside a batch the save follows at once and also takes along whatever an earlier
// failed save left behind.
void SqliteStore::Write(std::string_view key, PendingWrite write) {
    const auto it = pending_.find(key);
    if (it != pending_.end()) {
        it->second = std::move(write);
    } else {
        pending_.emplace(std::string(key), std::move(write));
    }
    if (batchDepth_ == 0) Save();
}

void SqliteStore::SetInt(std::string_view key, int value) {
    Write(key, PendingWrite{false, Value(value)});
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    Write(key, PendingWrite{false, Value(std::string(value))});
}

void SqliteStore::DeleteKey(std::string_view key) {
    // The 0 is never read, since `erase` is tested before the value wherever pending writes are
    // used.
    Write(key, PendingWrite{true, Value(0)});
}

void SqliteStore::DeleteAll() {
    // Earlier unsaved writes would be deleted anyway, so they are dropped. Entries added to
    // pending_ from here on are later than the deletion, and SaveOnce applies them in that order.
    pending_.clear();
    pendingDeleteAll_ = true;
    if (batchDepth_ == 0) Save();
}

void SqliteStore::EndBatch() {
    // Only the step from 1 to 0 saves; an inner batch going from 2 to 1 does not. An end without a
    // beginning is ignored, and a batch without writes makes no commit.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && HasUnsavedChanges()) Save();
}

// Makes one attempt and leaves pending_ and pendingDeleteAll_ as they are, so Save can call it
// again with the same changes after an exception.
void SqliteStore::SaveOnce() {
    if (!upsert_) throw SqliteError(SQLITE_READONLY, "the store was opened to read only");
    SqliteTransaction transaction(*database_);
    // The deletion goes first: pending_ holds only writes made after it, and they would be lost
    // the other way round.
    if (pendingDeleteAll_) {
        deleteAll_->Run();
        deleteAll_->Reset();
    }
    for (const auto& [key, write] : pending_) {
        SqliteStatement& statement = write.erase ? *delete_ : *upsert_;
        statement.Bind(1, key);
        if (!write.erase) {
            if (const int* number = std::get_if<int>(&write.value)) {
                statement.Bind(2, static_cast<std::int64_t>(*number));
            } else {
                statement.Bind(2, std::get<std::string>(write.value));
            }
        }
        // The statement is reused by later rows and saves, so it is reset on failure too before
        // the error goes on to Save.
        try {
            statement.Run();
        } catch (...) {
            statement.Reset();
            throw;
        }
        statement.Reset();
    }
    transaction.Commit();
}

// Tries at most twice and does not pass a failed SaveOnce on to the caller. After the second
// failure, or the first on a read-only connection, the changes stay pending and HasUnsavedChanges
// remains true.
void SqliteStore::Save() {
    for (int attempt = 0;; ++attempt) {
        try {
            SaveOnce();
            break;
        } catch (const SqliteError& error) {
            // A checkpoint can give the log's space back; then the save is tried once more.
            if (attempt == 0 && !database_->IsReadOnly()) {
                database_->Checkpoint();
                continue;
            }
            ++failedSaves_;
            // A single write is named by its key; otherwise a count is given in which the deletion
            // of everything is one change, so three writes after DeleteAll read "4 changes".
            const std::string subject =
                pending_.size() == 1 && !pendingDeleteAll_
                    ? fmt::format("\"{}\"", pending_.begin()->first)
                    : fmt::format("{} changes", pending_.size() + (pendingDeleteAll_ ? 1 : 0));
            Console::Error(fmt::format(
                "Store \"{}\": could not save {} ({}); kept in memory and saved with the next save that "
                "succeeds",
                file_.string(), subject, Describe(error)));
            return;
        }
    }
    // Reached only after a commit. Clearing any earlier would lose the values of a failed save.
    pending_.clear();
    pendingDeleteAll_ = false;
    ++commits_;
    if (failedSaves_ > 0) {
        Console::Info(
            fmt::format("Store \"{}\": saved again after {} failed saves", file_.string(), failedSaves_));
        failedSaves_ = 0;
    }
    // The count goes back to 0 only when the checkpoint reports success. If the one after the
    // fourth commit does not, the count goes on to 5 and the next commit tries again.
    if (++commitsSinceCheckpoint_ >= commitsPerCheckpoint && database_->Checkpoint())
        commitsSinceCheckpoint_ = 0;
}

// Lays the unsaved writes over the file's rows. With a=1 and b=2 in the file, and a deletion of
// "a", b=3 and c=4 pending, the result is b=3 and c=4.
std::vector<std::pair<std::string, std::string>> SqliteStore::Entries() const {
    std::map<std::string, std::string, std::less<>> merged;
    if (!pendingDeleteAll_) {
        try {
            while (entries_->Step()) merged.emplace(entries_->Text(0), entries_->Text(1));
            entries_->Reset();
        } catch (const SqliteError& error) {
            // Rows read before the error stay in the list, and the pending writes are still added
            // to them.
            entries_->Reset();
            Console::Error(
                fmt::format("Store \"{}\": could not list the keys ({})", file_.string(), error.what()));
        }
    }
    for (const auto& [key, write] : pending_) {
        if (write.erase) {
            merged.erase(key);
        } else {
            // Assignment replaces the file's older value; emplace would keep it.
            merged[key] = ValueText(write.value);
        }
    }
    return {merged.begin(), merged.end()};
}

}  // namespace Engine
