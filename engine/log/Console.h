#pragma once
// The console log: lines at debug, information, warning and error level, written to stderr, to
// a front end's sink and to any capture that tests install. A line may also be meant for the
// debug panel's log, which subscribes to the console for it. The console is the process's one
// log; lines may be written from any thread (games may run side by side on several), each line
// delivered whole before the next.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Debug: traces of what the game does, for a developer following a session. Info: events worth
// knowing in any session. Warning: something was wrong and a fallback took over. Error: an
// operation failed (or a line whose error level the game's design fixes).
enum class LogLevel { Debug, Info, Warning, Error };

// The tag a line carries in text logs: "[debug]", "[info] ", "[warn] " or "[error]" (one width).
const char* LevelTag(LogLevel level);

// Where a line goes: the console log only, the debug panel's log only, or both.
enum class LogTarget { Console, Panel, ConsoleAndPanel };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Console {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text, LogTarget target = LogTarget::Console);

    // Whether lines also go to stderr (on by default; the headless runs and tests may mute it).
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();

    // A sink that receives every console line besides stderr (a front end's log file); one at a
    // time, an empty function removes it.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);

    // What a subscriber hears: every line written, console and panel lines alike, with where it
    // is meant to go (see ConsoleSubscription).
    using Listener = std::function<void(LogLevel, std::string_view, LogTarget)>;
};

// A listener on the console for as long as the subscription lives (the debug panel holds one).
// A copy listens to nothing: a component copied from a template does not start listening.
class ConsoleSubscription {
public:
    ConsoleSubscription() = default;
    explicit ConsoleSubscription(Console::Listener listener);
    ~ConsoleSubscription();
    ConsoleSubscription(const ConsoleSubscription&) {}
    ConsoleSubscription& operator=(const ConsoleSubscription&);
    ConsoleSubscription(ConsoleSubscription&& other) noexcept;
    ConsoleSubscription& operator=(ConsoleSubscription&& other) noexcept;

    bool Listening() const { return id_ != 0; }
    void Cancel();

private:
    long long id_ = 0;
};

// Records every console line written while it exists, exactly as written (panel-only lines are
// no console lines). Captures nest; the innermost and all outer ones receive each line.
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
