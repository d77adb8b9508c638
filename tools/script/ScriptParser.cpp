/*
 * Turns script text into checked commands and loads that text from disk. ParseScriptLine trims a
 * line, splits it into command and argument and checks what can be checked without a scene;
 * whether a named object exists is left to the step that runs the line. ReadScriptFile yields the
 * whole text or nothing. Neither keeps state between calls, and both fail the same way: an empty
 * optional, with the reason in `problem`.
 */
#include "script/ScriptParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include "core/Charconv.h"

namespace Tools {

namespace {

// The result is a view into `text` and must not outlive it. The carriage return is stripped too,
// so lines ending in CRLF parse like the others.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ParseCount(std::string_view text, long long& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    // from_chars accepts a leading minus, hence the sign test, and stops at the first foreign
    // character, hence the end test: "12x" fails with `ptr` at the x. A number too large for long
    // long fails through `ec`.
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= 0;
}

// A plain decimal number of seconds (digits, one point, an exponent); no sign, no inf or nan.
bool ParseSeconds(std::string_view text, double& value) {
    // The first character rules out signs, inf and nan before the number is read: ".5" passes,
    // "-1" does not.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return false;
    return Engine::ReadDouble(text, value) && std::isfinite(value) && value >= 0.0;
}

}  // namespace

std::optional<ScriptLine> ParseScriptLine(std::string_view raw, float frameTime, std::string& problem) {
    using Kind = ScriptLine::Kind;
    ScriptLine line;
    const std::string_view text = Trim(raw);
    if (text.empty() || text[0] == '#') return line;
    // Only the first space splits, so "click Play Again" has the argument "Play Again". Without a
    // space the whole text is the command.
    const auto space = text.find(' ');
    line.command = std::string(text.substr(0, space));
    line.argument =
        space == std::string_view::npos ? std::string() : std::string(Trim(text.substr(space + 1)));
    const std::string& command = line.command;
    const std::string& argument = line.argument;
    if (command == "frames") {
        if (!ParseCount(argument, line.frames) || line.frames > kMaxScriptLineFrames) {
            problem = "frames needs a whole number of frames from 0 to " +
                      std::to_string(kMaxScriptLineFrames) + ", got \"" + argument + "\"";
            return std::nullopt;
        }
        line.kind = Kind::Frames;
    } else if (command == "wait") {
        double seconds = 0.0;
        // At 1/60 s a frame, "wait 1.5" becomes 90 frames; -1 marks seconds that could not be read
        // and fails the range test below.
        const double frames = ParseSeconds(argument, seconds) ? std::round(seconds / frameTime) : -1.0;
        // Written as a negated range so that a NaN is refused too. It must come before the cast,
        // which is undefined for a double outside the range of long long.
        if (!(frames >= 0.0 && frames <= static_cast<double>(kMaxScriptLineFrames))) {
            problem = "wait needs a number of seconds from 0 to " +
                      std::to_string(static_cast<long long>(kMaxScriptLineFrames * frameTime)) + ", got \"" +
                      argument + "\"";
            return std::nullopt;
        }
        line.frames = static_cast<long long>(frames);
        line.kind = Kind::Frames;
    } else if (command == "swipe") {
        if (argument != "up" && argument != "down" && argument != "left" && argument != "right") {
            problem = "swipe needs up, down, left or right, got \"" + argument + "\"";
            return std::nullopt;
        }
        line.kind = Kind::Swipe;
    } else if (command == "key") {
        if (argument.empty()) {
            problem = "key needs a key name";
            return std::nullopt;
        }
        line.kind = Kind::Key;
    } else if (command == "click") {
        line.kind = Kind::Click;
    } else if (command == "tap") {
        if (argument.empty()) {
            problem = "tap needs the name of an object";
            return std::nullopt;
        }
        line.kind = Kind::Tap;
    } else if (command == "repeat") {
        // repeat N COMMAND [; COMMAND ...]: each command is checked when it runs.
        const auto split = argument.find(' ');
        // `frames` holds the number of rounds here: "repeat 3 frames 10; print score" gives 3 and
        // the body "frames 10; print score". The argument is already trimmed, so a space in it has
        // text after it.
        if (split == std::string::npos ||
            !ParseCount(std::string_view(argument).substr(0, split), line.frames) ||
            line.frames > kMaxScriptLineFrames) {
            problem = "repeat needs a count from 0 to " + std::to_string(kMaxScriptLineFrames) +
                      " and a command, got \"" + argument + "\"";
            return std::nullopt;
        }
        line.body = std::string(Trim(std::string_view(argument).substr(split + 1)));
        line.kind = Kind::Repeat;
    } else if (command == "until-log") {
        line.kind = Kind::UntilLog;
    } else if (command == "type") {
        line.kind = Kind::Type;
    } else if (command == "expect-log") {
        line.kind = Kind::ExpectLog;
    } else if (command == "print") {
        line.kind = Kind::Print;
    } else if (command == "quit") {
        line.kind = Kind::Quit;
    } else if (command == "sync") {
        line.kind = Kind::Sync;
    } else {
        problem = "unknown command \"" + command + "\"";
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> ReadScriptFile(const std::filesystem::path& file, std::string& problem) {
    // Opened without waiting, so that a FIFO cannot block; then only a regular file is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = std::string("cannot open the script (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    struct stat status {};
    // Asks the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        problem = "the script is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxScriptBytes) {
        ::close(fd);
        problem = "the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            // The message is built before close, which may change errno.
            problem = std::string("the script could not be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) break;
        text.append(buffer, static_cast<size_t>(count));
        // Checked again while reading, because the file can grow after fstat.
        if (text.size() > kMaxScriptBytes) {
            ::close(fd);
            problem = "the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
            return std::nullopt;
        }
    }
    ::close(fd);
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first command and make it unknown.
    if (text.rfind(byteOrderMark, 0) == 0) text.erase(0, byteOrderMark.size());
    return text;
}

}  // namespace Tools
