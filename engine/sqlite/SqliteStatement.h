#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace Engine {

class SqliteDatabase;

// A prepared statement of one database, finalised with the object. Failures throw SqliteError.
// Texts are copied when bound, so the caller's buffers need not outlive the call.
class SqliteStatement {
public:
    // `reused` marks a statement kept for the life of the connection.
    SqliteStatement(SqliteDatabase& database, const char* sql, bool reused = false);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& BindNull(int index);
    // Advances to the next row: true while one is available. A failure resets the statement.
    bool Step();
    // Steps until the statement is done.
    void Run();
    // Makes the statement ready for its next use: rewound, bindings cleared.
    void Reset();

    bool IsNull(int column) const;
    bool IsInteger(int column) const;
    bool IsText(int column) const;
    std::int64_t Int(int column) const;
    std::string Text(int column) const;  // the value as text; "" for NULL

private:
    SqliteDatabase& database_;
    sqlite3_stmt* handle_ = nullptr;
};

}  // namespace Engine
