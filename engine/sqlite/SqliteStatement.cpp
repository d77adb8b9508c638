/*
 * Takes one compiled SQL statement through its cycle: values are bound, Step fetches rows, the
 * column readers look at the current row, and Reset readies it for another round. Errors pass
 * through the database object, which adds SQLite's message, so that object must outlive the
 * statement. Parameters count from 1, columns from 0.
 */
#include "sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include "sqlite/SqliteDatabase.h"
#include "sqlite/SqliteError.h"

namespace Engine {

SqliteStatement::SqliteStatement(SqliteDatabase& database, const char* sql, bool reused)
    : database_(database) {
    const unsigned flags = reused ? SQLITE_PREPARE_PERSISTENT : 0;
    // A failed prepare leaves handle_ null, so nothing leaks when Check throws and the destructor
    // never runs.
    database_.Check(sqlite3_prepare_v3(database_.Handle(), sql, -1, flags, &handle_, nullptr), sql);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(handle_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
    const char* data = text.data() != nullptr ? text.data() : "";
    database_.Check(sqlite3_bind_text64(handle_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
                    "bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    database_.Check(sqlite3_bind_int64(handle_, index, value), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    database_.Check(sqlite3_bind_null(handle_, index), "bind");
    return *this;
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(handle_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // The message belongs to the failed step; read it before the reset.
    SqliteError error(database_.FileSystemCode(code), std::string("step: ") + database_.Message());
    sqlite3_reset(handle_);
    throw error;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

// A rewind alone would keep the old bindings; once cleared, a parameter that is not bound again is
// NULL. SQLite refuses to bind to a statement still in mid-run, so this comes before the next
// Bind.
void SqliteStatement::Reset() {
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(handle_, column) == SQLITE_NULL;
}
bool SqliteStatement::IsInteger(int column) const {
    return sqlite3_column_type(handle_, column) == SQLITE_INTEGER;
}
bool SqliteStatement::IsText(int column) const {
    return sqlite3_column_type(handle_, column) == SQLITE_TEXT;
}

// Converts rather than fails: NULL reads as 0 and the text "12" as 12, so ask IsInteger first
// where the type matters.
std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(handle_, column);
}

std::string SqliteStatement::Text(int column) const {
    // Fetched before the size, so that the byte count is that of the UTF-8 text; the count also
    // keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(handle_, column)))
                           : std::string();
}

}  // namespace Engine
