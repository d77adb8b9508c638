#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// A failed SQLite call: SQLite's extended result code and its message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

    // A damaged database found by a check of the caller's own (an integrity check's finding).
    static SqliteError Damage(const std::string& message);

    int Code() const { return code_; }
    int PrimaryCode() const { return code_ & 0xff; }
    // The file itself is damaged or is no database: the only failures that make a file worthless.
    bool IsDamage() const;

private:
    int code_;
};

}  // namespace Engine
