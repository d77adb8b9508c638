#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tools {

// The most frames one script line may run (frames N, wait SECONDS): about 4.6 hours of game time.
inline constexpr long long kMaxScriptLineFrames = 1'000'000;
// The largest script file read, in bytes.
inline constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;

// One line of a script, split into its command and argument and checked.
struct ScriptLine {
    enum class Kind {
        Nothing,
        Frames,
        Swipe,
        Key,
        Click,
        Tap,
        Repeat,
        UntilLog,
        Type,
        ExpectLog,
        Print,
        Quit,
        Sync
    };
    Kind kind = Kind::Nothing;  // Nothing: a blank line or a comment
    std::string command;
    std::string argument;  // the rest of the line, trimmed
    long long frames = 0;  // Frames (frames, wait): how many frames to tick; Repeat: how many times
    std::string body;      // Repeat: the commands to repeat, separated by ';'
};

// The line's command, or nothing with `problem` saying what is wrong (an unknown command, a count
// that is no whole number, seconds that are no finite number, either beyond kMaxScriptLineFrames).
// `frameTime` turns the seconds of wait into frames.
std::optional<ScriptLine> ParseScriptLine(std::string_view line, float frameTime, std::string& problem);

// The text of a script file: a regular file (not a FIFO or a device, which could block or never
// end) of at most kMaxScriptBytes, read completely, without a UTF-8 byte order mark. Nothing, with
// `problem` filled, when it cannot be had.
std::optional<std::string> ReadScriptFile(const std::filesystem::path& file, std::string& problem);

}  // namespace Tools
