#include "sqlite/SqliteDatabase.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <string_view>

#include "sqlite/SqliteError.h"
#include "sqlite/SqliteStatement.h"

namespace Engine {

SqliteError SqliteError::Damage(const std::string& message) {
    return SqliteError(SQLITE_CORRUPT, message);
}

bool SqliteError::IsDamage() const {
    return PrimaryCode() == SQLITE_CORRUPT || PrimaryCode() == SQLITE_NOTADB;
}

namespace {

// A file URI of the path, with the characters that URIs reserve escaped.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    uri += query;
    return uri;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, Access access) {
    int flags = SQLITE_OPEN_NOFOLLOW;
    std::string name = file.string();
    if (access == Access::ReadWriteCreate) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READONLY;
        // Without a write-ahead log beside it, or with an empty one, the file holds every commit:
        // read it as it stands, so that not even the log and its index are created.
        std::filesystem::path log = file;
        log += "-wal";
        std::error_code error;
        const bool noLog = !std::filesystem::exists(std::filesystem::symlink_status(log, error));
        const bool emptyLog = !noLog &&
                              std::filesystem::is_regular_file(std::filesystem::symlink_status(log, error)) &&
                              std::filesystem::file_size(log, error) == 0 && !error;
        // A reader beside a writer must not take the file as unchanging: the writer's commits
        // arrive through the log.
        if (access != Access::ReadBeside && (noLog || emptyLog || access == Access::AsItStands)) {
            flags |= SQLITE_OPEN_URI;
            name = FileUri(file, "?immutable=1");
        }
    }
    const int code = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        const int extended = db_ != nullptr ? FileSystemCode(sqlite3_extended_errcode(db_)) : code;
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(extended, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);
}

int SqliteDatabase::FileSystemCode(int code) const {
    // SQLite calls a write that a full disk (or a file size limit) refused an I/O error when it
    // grows a side file; the system's own error tells the full disk apart.
    if ((code & 0xff) != SQLITE_IOERR) return code;
    const int system = sqlite3_system_errno(db_);
    return system == ENOSPC || system == EFBIG || system == EDQUOT ? SQLITE_FULL : code;
}

void SqliteDatabase::SetBusyWait(std::chrono::milliseconds wait) {
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

SqliteDatabase::~SqliteDatabase() {
    // Closing the last connection folds the write-ahead log back into the database file.
    sqlite3_close(db_);
}

void SqliteDatabase::Check(int code, const char* what) const {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
    throw SqliteError(FileSystemCode(code), fmt::format("{}: {}", what, Message()));
}

std::string SqliteDatabase::Message() const {
    const char* message = sqlite3_errmsg(db_);
    return message != nullptr ? message : "unknown failure";
}

void SqliteDatabase::Execute(const char* sql) {
    Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql);
}

void SqliteDatabase::RollBack() noexcept {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::IntegrityCheck() {
    SqliteStatement check(*this, "PRAGMA integrity_check(1)");
    std::string verdict = check.Step() ? check.Text(0) : std::string("no answer");
    // One line for the log: without the heading of the database, lines joined.
    constexpr std::string_view heading = "*** in database main ***\n";
    if (verdict.rfind(heading, 0) == 0) verdict.erase(0, heading.size());
    for (size_t at = verdict.find('\n'); at != std::string::npos; at = verdict.find('\n', at))
        verdict.replace(at, 1, "; ");
    return verdict;
}

bool SqliteDatabase::Checkpoint() {
    int logFrames = 0;
    int copiedFrames = 0;
    const int code =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copiedFrames);
    return code == SQLITE_OK;
}

bool SqliteDatabase::IsReadOnly() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : database_(database) {
    database_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (open_) database_.RollBack();
}

void SqliteTransaction::Commit() {
    database_.Execute("COMMIT");
    open_ = false;
}

}  // namespace Engine
