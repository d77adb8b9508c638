#include "store/detail/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <limits>
#include <vector>

#include "log/Console.h"
#include "sqlite/SqliteDatabase.h"
#include "sqlite/SqliteError.h"
#include "sqlite/SqliteStatement.h"

namespace Engine {

namespace {

// A checkpoint every few commits keeps the write-ahead log at a few pages, so that a nearly full
// disk still takes every save.
constexpr int commitsPerCheckpoint = 4;

// Start-up waits this long at most for another program's lock on the file; a running game never
// waits (its saves are retried), and the last save at the end waits a little.
constexpr std::chrono::milliseconds openWait{100};
constexpr std::chrono::milliseconds closeWait{500};

constexpr std::array<const char*, 3> sideFileSuffixes = {"-wal", "-shm", "-journal"};

constexpr const char* createTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

std::string Describe(const SqliteError& error) {
    if (error.PrimaryCode() == SQLITE_NOTADB) return "the file is not a database";
    if (error.PrimaryCode() == SQLITE_CORRUPT) return "the file is damaged";
    if (error.PrimaryCode() == SQLITE_FULL) return "the disk is full";
    if (error.PrimaryCode() == SQLITE_READONLY) return "no permission to write it";
    if (error.PrimaryCode() == SQLITE_BUSY || error.PrimaryCode() == SQLITE_LOCKED)
        return "the file is busy: another program holds it";
    if (error.PrimaryCode() == SQLITE_CANTOPEN || error.PrimaryCode() == SQLITE_PERM)
        return "no permission to read and write it";
    const std::string_view what = error.what();
    const size_t colon = what.rfind(": ");
    return std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

// What stands at `path` when it is neither absent nor a regular file nor a folder.
std::optional<std::string> SpecialFileAt(const std::filesystem::path& path) {
    std::error_code error;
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

std::uintmax_t SizeOf(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// What a database file says it is: its mark, its format and what its schema holds.
struct Identity {
    std::int64_t applicationId = 0;
    std::int64_t userVersion = 0;
    std::vector<std::string> objects;  // "table name", "index name", ... of everything in it
    bool ourTable = false;             // exactly one table, ours: entries (key, value)
};

std::int64_t PragmaNumber(SqliteDatabase& database, const char* sql) {
    SqliteStatement pragma(database, sql);
    return pragma.Step() ? pragma.Int(0) : 0;
}

// Reads only: nothing is written to the file.
Identity ReadIdentity(SqliteDatabase& database) {
    Identity identity;
    identity.applicationId = PragmaNumber(database, "PRAGMA application_id");
    identity.userVersion = PragmaNumber(database, "PRAGMA user_version");
    SqliteStatement objects(database,
                            "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                            "ORDER BY name");
    while (objects.Step()) identity.objects.push_back(objects.Text(0) + " " + objects.Text(1));
    if (identity.objects == std::vector<std::string>{"table entries"}) {
        SqliteStatement columns(database, "SELECT name FROM pragma_table_info('entries') ORDER BY cid");
        std::vector<std::string> names;
        while (columns.Step()) names.push_back(columns.Text(0));
        identity.ourTable = names == std::vector<std::string>{"key", "value"};
    }
    return identity;
}

// Whether the file is a save of this game that the access may use; the problem when it is not.
// `unmarked` tells a save made before saves were marked.
std::optional<StoreOpenProblem> Judge(const Identity& identity, SqliteStore::Access access, bool& unmarked) {
    unmarked = false;
    if (identity.applicationId == SqliteStore::ApplicationId) {
        if (!identity.ourTable)
            return StoreOpenProblem{true, false, "the file is damaged (its table is missing)"};
        if (identity.userVersion > SqliteStore::FormatVersion && access == SqliteStore::Access::ReadWrite)
            return StoreOpenProblem{
                false, false,
                fmt::format("written by a newer version of the game, format {}", identity.userVersion)};
        return std::nullopt;
    }
    if (identity.applicationId != 0)
        return StoreOpenProblem{false, true,
                                fmt::format("another program's database (application id 0x{:08x})",
                                            static_cast<std::uint32_t>(identity.applicationId))};
    if (identity.ourTable && identity.userVersion == 0) {
        unmarked = true;
        return std::nullopt;
    }
    if (identity.objects.empty()) return StoreOpenProblem{false, true, "an empty database"};
    return StoreOpenProblem{false, true, "another program's database"};
}

// A private folder in the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "racer-save-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Copies the database and its write-ahead log into `folder` as they stand together: a copy that a
// checkpoint of the game writing them changed half-way is made again.
bool CopyWithLog(const std::filesystem::path& file, const std::filesystem::path& folder,
                 std::filesystem::path& copy, std::string& reason) {
    copy = folder / "save.db";
    std::error_code error;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = std::filesystem::last_write_time(file, error);
        const std::uintmax_t sizeBefore = SizeOf(file);
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            std::filesystem::copy_file(WithSuffix(file, "-wal"), WithSuffix(copy, "-wal"),
                                       std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            reason = error.message();
            return false;
        }
        if (std::filesystem::last_write_time(file, error) == before && SizeOf(file) == sizeBefore)
            return true;
    }
    reason = "it kept changing while it was copied";
    return false;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, StoreOpenProblem& problem,
                                               Access access) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (status.type() == std::filesystem::file_type::directory) {
        problem = {true, false, "a folder is in its place"};
        return nullptr;
    }
    if (const auto special = SpecialFileAt(file)) {
        problem = {false, false, *special + " is in its place"};
        return nullptr;
    }
    for (const char* suffix : sideFileSuffixes) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        if (const auto special = SpecialFileAt(side)) {
            problem = {false, false,
                       fmt::format("{} is in the place of its side file \"{}\"", *special, side.string())};
            return nullptr;
        }
    }
    const bool existed = status.type() == std::filesystem::file_type::regular;
    if (access != Access::ReadWrite && !existed) {
        problem = {false, false, "there is no such file"};
        return nullptr;
    }
    const std::filesystem::path log = WithSuffix(file, "-wal");
    const bool logHoldsCommits =
        std::filesystem::is_regular_file(std::filesystem::symlink_status(log, error)) && SizeOf(log) > 0;
    const bool fresh = !existed || (SizeOf(file) == 0 && !logHoldsCommits);

    try {
        if (access != Access::ReadWrite) {
            // Nothing may appear beside the file: a log that holds commits is read from a copy.
            TemporaryFolder folder;
            std::filesystem::path source = file;
            if (logHoldsCommits && access == Access::ReadOnly) {
                std::string reason;
                if (folder.Path().empty()) reason = "no temporary folder could be made";
                if (!reason.empty() || !CopyWithLog(file, folder.Path(), source, reason)) {
                    problem = {
                        false, false,
                        fmt::format("its write-ahead log could not be copied to be read ({})", reason)};
                    return nullptr;
                }
            }
            auto store = std::make_unique<SqliteStore>(ConstructionKey(), file, nullptr);
            if (fresh || (access == Access::AsCheckpointed && SizeOf(file) == 0))
                return store;  // an empty file: a store that was never written
            SqliteDatabase database(source, access == Access::ReadOnly ? SqliteDatabase::Access::ReadOnly
                                                                       : SqliteDatabase::Access::AsItStands);
            database.SetBusyWait(openWait);
            bool unmarked = false;
            if (auto notUsable = Judge(ReadIdentity(database), access, unmarked)) {
                problem = *notUsable;
                return nullptr;
            }
            const std::string verdict = database.IntegrityCheck();
            if (verdict != "ok") {
                problem = {true, false, fmt::format("the file is damaged (integrity check: {})", verdict)};
                return nullptr;
            }
            std::string reason;
            if (!store->Load(database, reason)) {
                problem = {false, false, reason};
                return nullptr;
            }
            return store;
        }

        auto database = std::make_unique<SqliteDatabase>(file, SqliteDatabase::Access::ReadWriteCreate);
        database->SetBusyWait(openWait);
        if (database->IsReadOnly()) {
            problem = {false, false, "no permission to write it"};
            return nullptr;
        }
        // Looked at before anything is written, so that a file that is not ours stays as it is.
        const Identity identity = ReadIdentity(*database);
        bool unmarked = false;
        const bool create = identity.applicationId == 0 && identity.objects.empty() && fresh;
        if (!create) {
            if (auto notUsable = Judge(identity, access, unmarked)) {
                problem = *notUsable;
                return nullptr;
            }
        }
        database->Execute("PRAGMA synchronous=FULL");
        if (create) {
            // The mark and the table in one transaction (still in the rollback journal): a crash
            // leaves an empty file or a whole save, never an unmarked empty database.
            SqliteTransaction transaction(*database);
            database->Execute(fmt::format("PRAGMA application_id={}", ApplicationId).c_str());
            database->Execute(fmt::format("PRAGMA user_version={}", FormatVersion).c_str());
            database->Execute(createTable);
            transaction.Commit();
        }
        // The write-ahead log with full synchronisation makes each commit durable with one sync;
        // where the log is unavailable SQLite keeps its rollback journal, which FULL makes durable
        // as well.
        database->Execute("PRAGMA journal_mode=WAL");
        if (!create) {
            const std::string verdict = database->IntegrityCheck();
            if (verdict != "ok") {
                problem = {existed, false, fmt::format("the file is damaged (integrity check: {})", verdict)};
                return nullptr;
            }
        }
        if (unmarked) {
            // A save from before saves were marked: it holds exactly our table, so it is ours.
            SqliteTransaction transaction(*database);
            database->Execute(fmt::format("PRAGMA application_id={}", ApplicationId).c_str());
            database->Execute(fmt::format("PRAGMA user_version={}", FormatVersion).c_str());
            transaction.Commit();
        }
        auto store = std::make_unique<SqliteStore>(ConstructionKey(), file, nullptr);
        std::string reason;
        if (!store->Load(*database, reason)) {
            problem = {false, false, reason};
            return nullptr;
        }
        store->database_ = std::move(database);
        store->Prepare();
        // From now on no call waits for another program: a busy save is kept and tried again.
        store->database_->SetBusyWait(std::chrono::milliseconds(0));
        return store;
    } catch (const SqliteError& failure) {
        problem = {existed && failure.IsDamage(), false, Describe(failure)};
        return nullptr;
    }
}

SqliteStore::SqliteStore(ConstructionKey, std::filesystem::path file,
                         std::unique_ptr<SqliteDatabase> database)
    : file_(std::move(file)), database_(std::move(database)) {}

SqliteStore::~SqliteStore() {
    if (HasUnsavedChanges() && database_) {
        database_->SetBusyWait(closeWait);
        Save();
    }
    if (HasUnsavedChanges())
        Console::Error(fmt::format("Store \"{}\": the last changes could not be saved", file_.string()));
    // The statements go before the connection that they belong to.
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
}

void SqliteStore::Prepare() {
    upsert_ = std::make_unique<SqliteStatement>(
        *database_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)", true);
    delete_ = std::make_unique<SqliteStatement>(*database_, "DELETE FROM entries WHERE key = ?1", true);
    deleteAll_ = std::make_unique<SqliteStatement>(*database_, "DELETE FROM entries", true);
}

bool SqliteStore::Load(SqliteDatabase& database, std::string& reason) {
    try {
        SqliteStatement rows(database, "SELECT key, value FROM entries");
        while (rows.Step()) {
            std::string key = rows.Text(0);
            if (rows.IsInteger(1)) {
                const std::int64_t number = rows.Int(1);
                if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                    // Only another program could have written this; it is no 32-bit integer of ours.
                    Console::Error(
                        fmt::format("Store \"{}\": \"{}\" holds {}, beyond a 32-bit integer; read as absent",
                                    file_.string(), key, number));
                    unreadable_.emplace(std::move(key), std::to_string(number));
                } else {
                    values_.emplace(std::move(key), static_cast<int>(number));
                }
            } else if (rows.IsText(1)) {
                values_.emplace(std::move(key), rows.Text(1));
            } else {
                // another kind (only another program writes one): readable as neither
                unreadable_.emplace(std::move(key), rows.Text(1));
            }
        }
        return true;
    } catch (const SqliteError& error) {
        reason = Describe(error);
        return false;
    }
}

bool SqliteStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end() || unreadable_.find(key) != unreadable_.end();
}

std::optional<int> SqliteStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const int* number = std::get_if<int>(&it->second)) return *number;
    return std::nullopt;
}

std::optional<std::string> SqliteStore::GetString(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const std::string* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

void SqliteStore::Write(std::string_view key, PendingWrite write) {
    if (const auto it = unreadable_.find(key); it != unreadable_.end()) unreadable_.erase(it);
    if (write.erase) {
        if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
    } else if (const auto it = values_.find(key); it != values_.end()) {
        it->second = write.value;
    } else {
        values_.emplace(std::string(key), write.value);
    }
    if (const auto it = pending_.find(key); it != pending_.end()) {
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
    Write(key, PendingWrite{true, Value(0)});
}

void SqliteStore::DeleteAll() {
    values_.clear();
    unreadable_.clear();
    pending_.clear();
    pendingDeleteAll_ = true;
    if (batchDepth_ == 0) Save();
}

void SqliteStore::EndBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0 && HasUnsavedChanges()) Save();
}

void SqliteStore::RetrySave() {
    if (batchDepth_ == 0 && HasUnsavedChanges()) Save();
}

void SqliteStore::SaveOnce() {
    if (!upsert_) throw SqliteError(SQLITE_READONLY, "the store was opened to read only");
    SqliteTransaction transaction(*database_);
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

void SqliteStore::Save() {
    for (int attempt = 0;; ++attempt) {
        try {
            SaveOnce();
            break;
        } catch (const SqliteError& error) {
            // A checkpoint can give the log's space back; then the save is tried once more. A busy
            // file is not waited for: the next write or retry tries again.
            const bool busy = error.PrimaryCode() == SQLITE_BUSY || error.PrimaryCode() == SQLITE_LOCKED;
            if (attempt == 0 && !busy && database_ && !database_->IsReadOnly()) {
                database_->Checkpoint();
                continue;
            }
            // Told once; the saves that fail after it until one succeeds are counted.
            if (++failedSaves_ == 1) {
                const std::string subject =
                    pending_.size() == 1 && !pendingDeleteAll_
                        ? fmt::format("\"{}\"", pending_.begin()->first)
                        : fmt::format("{} changes", pending_.size() + (pendingDeleteAll_ ? 1 : 0));
                Console::Error(fmt::format(
                    "Store \"{}\": could not save {} ({}); kept in memory and saved with the next save that "
                    "succeeds",
                    file_.string(), subject, Describe(error)));
            }
            return;
        }
    }
    pending_.clear();
    pendingDeleteAll_ = false;
    ++commits_;
    if (failedSaves_ > 0) {
        Console::Info(
            fmt::format("Store \"{}\": saved again after {} failed saves", file_.string(), failedSaves_));
        failedSaves_ = 0;
    }
    if (++commitsSinceCheckpoint_ >= commitsPerCheckpoint && database_->Checkpoint())
        commitsSinceCheckpoint_ = 0;
}

std::vector<std::pair<std::string, std::string>> SqliteStore::Entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values_.size() + unreadable_.size());
    auto value = values_.begin();
    auto other = unreadable_.begin();
    while (value != values_.end() || other != unreadable_.end()) {
        if (other == unreadable_.end() || (value != values_.end() && value->first < other->first)) {
            const int* number = std::get_if<int>(&value->second);
            out.emplace_back(value->first,
                             number ? std::to_string(*number) : std::get<std::string>(value->second));
            ++value;
        } else {
            out.emplace_back(other->first, other->second);
            ++other;
        }
    }
    return out;
}

}  // namespace Engine
