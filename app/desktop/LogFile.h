#pragma once
// Where a windowed game's log goes: the console's lines into racer.log in the data folder, kept
// small by rotation, while the terminal gets only the program's own warnings.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "log/Console.h"

namespace Desktop {

// racer.log, appended to with a time stamp per line. When it grows past `limitBytes` (at opening
// or while running) it becomes racer.log.1 (the older racer.log.1 becomes racer.log.2, the one
// before is dropped) and a fresh file starts.
class LogFile {
public:
    static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;
    explicit LogFile(std::uintmax_t limitBytes = kDefaultLimit) : limit_(limitBytes) {}
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // False when the file cannot be opened (the lines are then dropped).
    bool Open(const std::filesystem::path& folder);
    void Write(Engine::LogLevel level, std::string_view text);
    const std::filesystem::path& path() const { return path_; }

private:
    void Rotate();

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
    std::uintmax_t limit_;
};

// While it lives, the console's lines go to the log file in `folder` and, only when `echo` is
// set, to stderr as well; afterwards the console is as before.
class WindowedLog {
public:
    WindowedLog(const std::filesystem::path& folder, bool echo);
    ~WindowedLog();
    WindowedLog(const WindowedLog&) = delete;
    WindowedLog& operator=(const WindowedLog&) = delete;

private:
    LogFile file_;
    bool stderrBefore_;
};

// A warning of the program for the player: on the terminal as "racer: TEXT" (always), and in the
// log as an error line.
void Warn(std::string_view text);

}  // namespace Desktop
