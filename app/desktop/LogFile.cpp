/*
 * Writes console lines to a file that is replaced by a fresh one once its counted size reaches the
 * limit. WindowedLog owns the file and routes the console into it for its own lifetime; Warn goes
 * through the console too, so its text lands in the same file.
 */
#include "desktop/LogFile.h"

#include <ctime>
#include <system_error>

namespace Desktop {

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

bool LogFile::Open(const std::filesystem::path& folder) {
    path_ = folder / "racer.log";
    std::error_code error;
    const std::uintmax_t existing = std::filesystem::file_size(path_, error);
    // A missing file reports an error here and simply counts as empty.
    size_ = error ? 0 : existing;
    if (size_ >= limit_) Rotate();
    // Rotate has already opened a fresh file if it ran.
    if (!file_) file_ = std::fopen(path_.c_str(), "a");
    return file_ != nullptr;
}

void LogFile::Rotate() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::error_code error;
    const std::filesystem::path first = path_.string() + ".1", second = path_.string() + ".2";
    // The older file has to move first, or the second rename would overwrite it. Errors are
    // ignored since early rotations have no ".1" yet.
    std::filesystem::rename(first, second, error);
    std::filesystem::rename(path_, first, error);
    file_ = std::fopen(path_.c_str(), "w");
    size_ = 0;
}

void LogFile::Write(Engine::LogLevel level, std::string_view text) {
    if (!file_) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const int written = std::fprintf(file_, "%s %s %.*s\n", stamp, Engine::LevelTag(level),
                                     static_cast<int>(text.size()), text.data());
    std::fflush(file_);
    if (written > 0) size_ += static_cast<std::uintmax_t>(written);
    // Checked after writing, so the line that reaches the limit stays whole in the old file.
    if (size_ >= limit_) Rotate();
}

WindowedLog::WindowedLog(const std::filesystem::path& folder, bool echo)
    : stderrBefore_(Engine::Console::StderrEnabled()) {
    file_.Open(folder);
    Engine::Console::SetSink(
        [this](Engine::LogLevel level, std::string_view text) { file_.Write(level, text); });
    Engine::Console::SetStderrEnabled(echo);
}

WindowedLog::~WindowedLog() {
    // The sink captures this, so it must go before file_ is destroyed.
    Engine::Console::SetSink({});
    Engine::Console::SetStderrEnabled(stderrBefore_);
}

void Warn(std::string_view text) {
    // Echoed lines already reach the terminal through the console.
    if (!Engine::Console::StderrEnabled())
        std::fprintf(stderr, "racer: %.*s\n", static_cast<int>(text.size()), text.data());
    Engine::Console::Error(text);
}

}  // namespace Desktop
