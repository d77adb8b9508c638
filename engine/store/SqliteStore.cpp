#include "store/SqliteStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>

#include "log/Console.h"

namespace Engine {

namespace {

// Leaves a reused statement ready for its next use, whichever way the call returns.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Errors where the database file itself is fine and the trouble lies elsewhere (another program
// holds it, memory or disk space ran out): such a file must be kept, not moved aside.
bool FileIsNotToBlame(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_FULL || primary == SQLITE_INTERRUPT;
}

std::string Describe(sqlite3* db, int code) {
    if ((code & 0xff) == SQLITE_NOTADB) return "the file is not a database";
    if ((code & 0xff) == SQLITE_CORRUPT) return "the file is damaged";
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return message != nullptr ? std::string(message) : fmt::format("SQLite error {}", code);
}

// Runs a statement that returns no rows of interest.
int Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The first line of SQLite's quick check, "ok" for a sound database, or the error it stopped at.
int QuickCheck(sqlite3* db, std::string& verdict) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return code;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, StoreOpenProblem& problem) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        problem = {true, "a folder is in its place"};
        return nullptr;
    }
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file, error));

    sqlite3* db = nullptr;
    auto fail = [&](int code, std::string reason) -> std::unique_ptr<SqliteStore> {
        problem = {existed && !FileIsNotToBlame(code), std::move(reason)};
        sqlite3_close(db);
        return nullptr;
    };

    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        if ((code & 0xff) == SQLITE_CANTOPEN && existed)
            return fail(code, "no permission to read and write it");
        return fail(code, Describe(db, code));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "no permission to write it");

    // The write-ahead log with full synchronisation makes each commit durable with one sync; where
    // the log is unavailable SQLite keeps its rollback journal, which FULL makes durable as well.
    if ((code = Execute(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(code, Describe(db, code));
    if ((code = Execute(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(code, Describe(db, code));

    std::string verdict;
    if ((code = QuickCheck(db, verdict)) != SQLITE_OK) return fail(code, Describe(db, code));
    if (verdict != "ok") return fail(SQLITE_CORRUPT, Describe(db, SQLITE_CORRUPT));

    // The value column has no declared type, so SQLite keeps each value as the kind it was given.
    code = Execute(db,
                   "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
                   " WITHOUT ROWID");
    if (code != SQLITE_OK) return fail(code, Describe(db, code));

    auto store = std::make_unique<SqliteStore>(ConstructionKey(), file, db);
    db = nullptr;  // the store owns the connection now
    if (!store->Prepare(store->select_, "SELECT value FROM entries WHERE key = ?1", problem) ||
        !store->Prepare(store->upsert_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)",
                        problem) ||
        !store->Prepare(store->delete_, "DELETE FROM entries WHERE key = ?1", problem) ||
        !store->Prepare(store->deleteAll_, "DELETE FROM entries", problem) ||
        !store->Prepare(store->entries_, "SELECT key, value FROM entries ORDER BY key", problem)) {
        problem.fileUnusable = problem.fileUnusable && existed;
        return nullptr;
    }
    return store;
}

SqliteStore::SqliteStore(ConstructionKey, std::filesystem::path file, sqlite3* db)
    : file_(std::move(file)), db_(db) {}

SqliteStore::~SqliteStore() {
    for (Statement* statement : {&select_, &upsert_, &delete_, &deleteAll_, &entries_})
        sqlite3_finalize(statement->handle);
    // Closing the last connection folds the write-ahead log back into the database file.
    sqlite3_close(db_);
}

bool SqliteStore::Prepare(Statement& statement, const char* sql, StoreOpenProblem& problem) {
    const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement.handle, nullptr);
    if (code == SQLITE_OK) return true;
    // A database of some other program, whose "entries" table has other columns.
    problem = {!FileIsNotToBlame(code), Describe(db_, code)};
    return false;
}

void SqliteStore::ReportFailure(std::string_view action, std::optional<std::string_view> key,
                                int code) const {
    const std::string subject = key ? fmt::format("{} \"{}\"", action, *key) : std::string(action);
    Console::Error(
        fmt::format("Store \"{}\": could not {} ({})", file_.string(), subject, Describe(db_, code)));
}

void SqliteStore::RunWrite(Statement& statement, std::string_view action,
                           std::optional<std::string_view> key) {
    StatementUse use(statement.handle);
    const int code = sqlite3_step(statement.handle);
    if (code != SQLITE_DONE) ReportFailure(action, key, code);
}

bool SqliteStore::HasKey(std::string_view key) const {
    StatementUse use(select_.handle);
    BindText(select_.handle, 1, key);
    const int code = sqlite3_step(select_.handle);
    if (code != SQLITE_ROW && code != SQLITE_DONE) ReportFailure("read", key, code);
    return code == SQLITE_ROW;
}

std::optional<int> SqliteStore::GetInt(std::string_view key) const {
    StatementUse use(select_.handle);
    BindText(select_.handle, 1, key);
    const int code = sqlite3_step(select_.handle);
    if (code != SQLITE_ROW) {
        if (code != SQLITE_DONE) ReportFailure("read", key, code);
        return std::nullopt;
    }
    if (sqlite3_column_type(select_.handle, 0) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(select_.handle, 0);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        // Only another program could have written this; it is no 32-bit integer of ours.
        Console::Error(fmt::format("Store \"{}\": \"{}\" holds {}, beyond a 32-bit integer; read as absent",
                                   file_.string(), key, value));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<std::string> SqliteStore::GetString(std::string_view key) const {
    StatementUse use(select_.handle);
    BindText(select_.handle, 1, key);
    const int code = sqlite3_step(select_.handle);
    if (code != SQLITE_ROW) {
        if (code != SQLITE_DONE) ReportFailure("read", key, code);
        return std::nullopt;
    }
    if (sqlite3_column_type(select_.handle, 0) != SQLITE_TEXT) return std::nullopt;
    const unsigned char* text = sqlite3_column_text(select_.handle, 0);
    const int size = sqlite3_column_bytes(select_.handle, 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

void SqliteStore::SetInt(std::string_view key, int value) {
    BindText(upsert_.handle, 1, key);
    sqlite3_bind_int64(upsert_.handle, 2, value);
    RunWrite(upsert_, "save", key);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    BindText(upsert_.handle, 1, key);
    BindText(upsert_.handle, 2, value);
    RunWrite(upsert_, "save", key);
}

void SqliteStore::DeleteKey(std::string_view key) {
    BindText(delete_.handle, 1, key);
    RunWrite(delete_, "delete", key);
}

void SqliteStore::DeleteAll() {
    RunWrite(deleteAll_, "delete all keys", std::nullopt);
}

std::vector<std::pair<std::string, std::string>> SqliteStore::Entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    StatementUse use(entries_.handle);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(entries_.handle)) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* data = sqlite3_column_text(entries_.handle, column);
            const int size = sqlite3_column_bytes(entries_.handle, column);
            return data != nullptr
                       ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size))
                       : std::string();
        };
        out.emplace_back(text(0), text(1));
    }
    if (code != SQLITE_DONE) ReportFailure("list the keys", std::nullopt, code);
    return out;
}

}  // namespace Engine
