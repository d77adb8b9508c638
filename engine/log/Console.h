#pragma once
// The console log: information and error lines, written to stderr and to any capture that
// tests install.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Console {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Whether lines also go to stderr (on by default; the headless runs and tests may mute it).
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();

    // A sink that receives every line besides stderr (a front end's log file); one at a time,
    // an empty function removes it.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);
};

// Records every console line written while it exists, exactly as written. Captures nest; the
// innermost and all outer ones receive each line.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend class Console;
    std::vector<LogLine> lines_;
};

}  // namespace Engine
