/*
 * Runs one operator command on the server's data, given as command-line arguments. RunAdmin sorts
 * the arguments with Split, lets the server's own parser turn the server options into a
 * configuration, opens the stores and then the audit log, and hands over to Execute. Execute and
 * its helpers print nothing: they return an Outcome, from which RunAdmin makes the audit line, the
 * operator's text and the exit status. The audit file has to be open before Execute runs, while
 * the line itself is written afterwards because it records the result.
 */
#include "AdminCommand.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "ServerStartup.h"
#include "postgres/PostgresBackendStore.h"
#include "redis/RedisLeaderboardStore.h"
#include "service/BackendAdministration.h"
#include "storage/SqliteBackendStore.h"

namespace Server {

namespace {

using Backend::BackendAdministration;
using Status = BackendAdministration::Status;

// Used when --limit is absent. AdminHelpText spells out this number and the maximum below, so a
// change here needs one there.
constexpr int DefaultLimit = 20;
constexpr int MostLimit = 1000;

// The options of the admin commands themselves; every other option is the server's.
struct AdminOptions {
    // Empty stands for "not given", so `--week=` has the same effect as leaving --week out.
    std::string board, week, to, limit, after;
};

struct Line {
    std::vector<std::string> words;  // the command and its arguments
    AdminOptions options;
    std::vector<std::string> server;  // the server's options, as given
    bool help = false;
    // When not empty, the rest of the line may be incomplete and must not be run.
    std::string error;
};

// Reads the arguments once from left to right and stops at the first mistake with `error` set.
// Whatever does not begin with "--" becomes a word, so options may stand before, between or after
// the words: `ban --board weekly p1` gives the words "ban" and "p1" and the board "weekly".
Line Split(const std::vector<std::string>& arguments) {
    Line line;
    // Each name is paired with the field it fills, so a new option of this kind takes a field and
    // a row. These names are looked up before the server's, and would win over a server option of
    // the same name.
    const std::pair<const char*, std::string AdminOptions::*> own[] = {
        {"--board", &AdminOptions::board}, {"--week", &AdminOptions::week},   {"--to", &AdminOptions::to},
        {"--limit", &AdminOptions::limit}, {"--after", &AdminOptions::after},
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // Help ends the reading at once, even after a complete command. An argument already taken
        // as an option's value does not come through here.
        if (argument == "--help" || argument == "-h" || argument == "help") {
            line.help = true;
            return line;
        }
        if (argument.rfind("--", 0) != 0) {
            line.words.push_back(argument);
            continue;
        }
        std::optional<std::string> inlineValue;
        // Only the first '=' divides name from value, so `--board=a=b` has the value "a=b".
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument.resize(equals);
        }
        // Prefers the value after '='; otherwise it takes the next argument and moves `i` past it,
        // so that the loop does not read it again as a word. That argument is taken even if it
        // starts with "--".
        const auto takeValue = [&](const std::string& name) -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < arguments.size()) return arguments[++i];
            line.error = name + " needs a value";
            return std::nullopt;
        };
        bool mine = false;
        for (const auto& [name, field] : own) {
            if (argument != name) continue;
            mine = true;
            const std::optional<std::string> value = takeValue(argument);
            if (!value) return line;
            // A repeated option overwrites the earlier value, so the last one counts.
            line.options.*field = *value;
        }
        if (mine) continue;
        const OptionSpec* option = FindOption(argument);
        if (!option) {
            line.error =
                "unknown option \"" + Printable(argument.substr(0, 40)) + "\" (racer-server admin --help)";
            return line;
        }
        // Name and value go on as two separate entries, even when they came joined by '=', so the
        // server's parser gets a single form in the order given.
        line.server.push_back(argument);
        if (!*option->value) {  // a flag
            if (inlineValue) {
                line.error = argument + " takes no value";
                return line;
            }
            continue;
        }
        const std::optional<std::string> value = takeValue(argument);
        if (!value) return line;
        line.server.push_back(*value);
    }
    return line;
}

// UTC to the second, in the form 2000-01-31T08:05:00Z. These are 20 characters, which fit the
// buffer with their terminator.
std::string IsoTime(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The Unix user running the command (by its real user id), and the one who ran it through sudo.
std::string Operator() {
    std::string name;
    // getpwuid returns null for a user id without an entry, as can happen in a container; the name
    // then becomes, say, "uid 1000".
    if (const passwd* user = getpwuid(getuid())) name = user->pw_name;
    if (name.empty()) name = "uid " + std::to_string(getuid());
    // The variable's text is cut to 64 bytes and escaped before it joins the name, giving for
    // example "root (sudo by ops)".
    if (const char* sudoUser = std::getenv("SUDO_USER"); sudoUser && *sudoUser)
        name += " (sudo by " + Printable(std::string_view(sudoUser).substr(0, 64)) + ")";
    return name;
}

// Where the audit lines go when --audit-log names no file.
std::filesystem::path DefaultAuditLog(const ServerConfig& config, const Environment& environment) {
    constexpr std::string_view sqlite = "sqlite:";
    // The log goes beside the database: "sqlite:data/game.db" gives "data/audit.log", and a bare
    // "sqlite:game.db" gives "./audit.log".
    if (config.database.rfind(sqlite, 0) == 0) {
        const std::filesystem::path file = config.database.substr(sqlite.size());
        return (file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")) / "audit.log";
    }
    if (const char* state = environment("STATE_DIRECTORY"); state && *state) {
        // systemd may list several folders here, separated by colons; the first is used. Without a
        // colon, find returns npos and substr keeps the whole text.
        const std::string_view folders = state;
        return std::filesystem::path(std::string(folders.substr(0, folders.find(':')))) / "audit.log";
    }
    // A relative path is passed over, as the XDG rules ask, and the choice falls through to the
    // home folder.
    if (const char* xdg = environment("XDG_STATE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "racer-server" / "audit.log";
    // Without a usable HOME the path starts at the current folder.
    const char* home = environment("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "state" / "racer-server" /
           "audit.log";
}

// The audit file, opened for appending before anything is done (a command whose line could not
// be written is not run).
class AuditLog {
public:
    // `makeFolder`: the folder is made when missing (the default folder under the home).
    AuditLog(std::filesystem::path file, bool makeFolder) : file_(std::move(file)) {
        // A failure to make the folder needs no report of its own: the open below then fails and
        // its reason is kept.
        std::error_code ignored;
        if (makeFolder && file_.has_parent_path())
            std::filesystem::create_directories(file_.parent_path(), ignored);
        // O_APPEND puts each write at the current end of the file, even when other processes are
        // appending too. The mode applies just to a newly made file and is narrowed by the umask.
        fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
        if (fd_ < 0) problem_ = std::strerror(errno);
    }
    ~AuditLog() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would share the descriptor, and both destructors would close it.
    AuditLog(const AuditLog&) = delete;
    AuditLog& operator=(const AuditLog&) = delete;

    const std::optional<std::string>& Problem() const { return problem_; }
    const std::filesystem::path& file() const { return file_; }

    // One line in one write, so that lines of commands run at once never mix.
    bool Append(const std::string& line) {
        // The newline is joined on first, because a second write for it could let another
        // command's line in between.
        const std::string whole = line + "\n";
        // A partial write, as on a full disk, counts as a failure.
        return fd_ >= 0 && ::write(fd_, whole.data(), whole.size()) == static_cast<ssize_t>(whole.size());
    }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    std::optional<std::string> problem_;
};

// The stores the command works on.
struct Opened {
    std::shared_ptr<Backend::SqliteBackendStore> sqlite;
    std::shared_ptr<Stores::PostgresBackendStore> postgres;
    std::shared_ptr<Stores::RedisLeaderboardStore> redis;
    // These three are the roles the commands use. They share ownership with the concrete stores
    // above, of which either `sqlite` or `postgres` is set; `redis` is set just when it serves the
    // boards.
    std::shared_ptr<Backend::AdministeredStore> admin;
    std::shared_ptr<Backend::AccountStore> accounts;
    std::shared_ptr<Backend::LeaderboardStore> boards;
};

// Returns nothing and leaves the reason in `error` when the configured database cannot be used. A
// database setting without the "sqlite:" prefix goes to PostgreSQL.
std::optional<Opened> OpenStores(const ServerConfig& config, std::string& error) {
    Opened opened;
    constexpr std::string_view sqlite = "sqlite:";
    if (config.database.rfind(sqlite, 0) == 0) {
        const std::filesystem::path file = config.database.substr(sqlite.size());
        std::error_code ignored;
        // Commands work on data that is already there. An in-memory database belongs to one
        // process, so it could hold nothing of the server's. When the check itself fails, exists
        // returns false and the file is treated as missing.
        if (file == ":memory:" || !std::filesystem::exists(file, ignored)) {
            error =
                "the database " + file.string() + " does not exist (the server makes it at its first start)";
            return std::nullopt;
        }
        bool needsMark = false;
        if (auto refused = CheckServerDatabase(file, needsMark, false)) {
            error = "the database " + file.string() + " cannot be used: " + *refused;
            return std::nullopt;
        }
        std::string failure;
        opened.sqlite = Backend::SqliteBackendStore::Open(file, failure,
                                                          config.sync == "full"
                                                              ? Backend::SqliteBackendStore::Sync::Full
                                                              : Backend::SqliteBackendStore::Sync::Normal);
        if (!opened.sqlite) {
            error = "the database " + file.string() + " cannot be opened (" + failure + ")";
            return std::nullopt;
        }
        // SQLite fills all three roles with the same object.
        opened.admin = opened.sqlite;
        opened.accounts = opened.sqlite;
        opened.boards = opened.sqlite;
        return opened;
    }
    Stores::RedisAddress redis;
    opened.postgres = OpenPostgres(config, 2, redis, error);
    if (!opened.postgres) return std::nullopt;
    opened.admin = opened.postgres;
    opened.accounts = opened.postgres;
    opened.boards = opened.postgres;
    if (!config.boards.empty()) {
        // The Redis store is built over the PostgreSQL one and replaces it for the boards alone;
        // accounts and administration keep going straight to PostgreSQL.
        opened.redis =
            std::make_shared<Stores::RedisLeaderboardStore>(redis, opened.postgres, ServiceClock(config), 2);
        opened.boards = opened.redis;
    }
    return opened;
}

// Accepts a whole number filling the entire text. With the range 1 to 1000, "20" passes, while "",
// " 20", "+20", "20x", "0" and a number too large for an int all give nothing.
std::optional<int> ParseCount(const std::string& text, int least, int most) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// A name between quotes, its own quotes escaped, so that where it ends is never in doubt.
std::string QuotedName(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : Printable(name)) {
        // Printable has already doubled the name's backslashes, so one before a quote can only
        // come from here: a"b\c becomes "a\"b\\c".
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// One line per player, such as: p7  "Speedy"  all-time 900  BANNED. `names` tells which statistics
// are the all-time and weekly ones; others appear under their own escaped name.
std::string PlayerLine(const Backend::PlayerSummary& player, const BackendAdministration::Options& names) {
    std::string line = player.playerId + "  " +
                       (player.displayName ? QuotedName(*player.displayName) : std::string("(no name)"));
    for (const Backend::StatisticEntry& statistic : player.statistics) {
        if (statistic.name == names.allTimeStatistic)
            line += "  all-time " + std::to_string(statistic.value);
        else if (statistic.name == names.weeklyStatistic)
            line += "  weekly " + BackendAdministration::WeekText(statistic.period) + " " +
                    std::to_string(statistic.value);
        else
            line += "  " + Printable(statistic.name) + " " + std::to_string(statistic.value);
    }
    if (player.banned) line += "  BANNED";
    return line;
}

// What one command did: its status, the answer for the operator and the audit's words for it.
struct Outcome {
    // The constructor lets the commands return a braced status, lines and target, while a plain
    // Outcome starts as Done with no lines.
    Outcome(Status status = Status::Done, std::vector<std::string> lines = {}, std::string target = {})
        : status(status), lines(std::move(lines)), target(std::move(target)) {}
    Status status = Status::Done;
    std::vector<std::string> lines;    // the answer (Done) or the refusal
    std::string target;                // the player (or file) acted on
    // When set, the audit line records this count in place of the first line of the answer.
    std::optional<std::size_t> shown;  // players shown, for a list
};

// The target becomes the player id the service reports, whatever the operator typed to name the
// player.
Outcome FromResult(const BackendAdministration::Result& result) {
    return {result.status, {result.message}, result.playerId};
}

// Has no target, since the command was turned down before acting on anything.
Outcome BadInput(std::string message) {
    return {Status::BadInput, {std::move(message)}, {}};
}

// Copies the database to a new file, then opens the copy and checks it before reporting success.
// Both failures after the copy has begun remove the file, so that a bad copy is not mistaken for a
// backup.
Outcome BackUp(Opened& opened, const std::vector<std::string>& words) {
    if (words.size() != 2) return BadInput("admin backup takes one FILE: the new copy");
    if (!opened.sqlite)
        return BadInput(
            "admin backup copies an SQLite database; back up PostgreSQL with pg_dump (README: backups)");
    const std::filesystem::path target = words[1];
    std::error_code error;
    // Must stay ahead of the copy: the removals below would otherwise delete a file that was there
    // before the command.
    if (std::filesystem::exists(target, error))
        return {Status::Refused, {target.string() + " exists; the copy goes to a new file"}, target.string()};
    if (auto failed = opened.sqlite->BackUp(target)) {
        std::filesystem::remove(target, error);
        return {Status::Refused, {"the copy failed (" + *failed + "); nothing was kept"}, target.string()};
    }
    std::string verdict;
    {
        // The scope lets go of the copy before the file is removed or measured. If the copy does
        // not open, the reason takes the place of the check's answer, and as it is not "ok" the
        // copy is rejected.
        std::string failure;
        auto copy = Backend::SqliteBackendStore::Open(target, failure);
        verdict = copy ? copy->IntegrityCheck() : failure;
    }
    if (verdict != "ok") {
        std::filesystem::remove(target, error);
        return {Status::Refused,
                {"the copy did not pass SQLite's integrity check (" + verdict + "); removed"},
                target.string()};
    }
    return {Status::Done,
            {"backed up to " + target.string() + " (" +
             std::to_string(std::filesystem::file_size(target, error)) + " bytes, integrity check ok)"},
            target.string()};
}

// Picks the command by its first word and checks its words and options before calling the service.
// Wrong usage comes back as BadInput, with nothing changed.
Outcome Execute(const Line& line, const ServerConfig& config, Opened& opened) {
    const std::vector<std::string>& words = line.words;
    // Commands act on the first configured title; front() needs the list not to be empty.
    const std::string& title = config.titles.front();
    BackendAdministration::Options options;
    options.clock = ServiceClock(config);
    // True for PostgreSQL, with or without Redis, and false for SQLite.
    options.sharedWriters = opened.postgres != nullptr;
    BackendAdministration admin(opened.admin, opened.accounts, opened.boards, options);
    const std::string command = words.empty() ? "" : words[0];
    // The count includes the command word, so rename expects 3. A name with a space has to be
    // quoted in the shell: `rename p1 Fast Car` has 4 words and gets the usage text.
    const auto expect = [&](std::size_t count, const char* usage) -> std::optional<Outcome> {
        if (words.size() != count) return BadInput(std::string("usage: racer-server admin ") + usage);
        return std::nullopt;
    };
    // Nothing means a bad --limit; an absent one gives the default.
    const auto limit = [&]() -> std::optional<int> {
        if (line.options.limit.empty()) return DefaultLimit;
        return ParseCount(line.options.limit, 1, MostLimit);
    };
    const auto board = [&](std::string& error) {
        return admin.ParseBoard(line.options.board, line.options.week, error);
    };

    if (command == "players") {
        const std::string sub = words.size() > 1 ? words[1] : "";
        // Checked before the subcommand, so a bad --limit is reported first, even with an unknown
        // subcommand.
        const std::optional<int> count = limit();
        if (!count) return BadInput("--limit must be a whole number from 1 to " + std::to_string(MostLimit));
        std::vector<Backend::PlayerSummary> players;
        if (sub == "list") {
            if (auto usage = expect(2, "players list [--after ID] [--limit N]")) return *usage;
            players = admin.List(title, line.options.after, *count);
        } else if (sub == "find") {
            if (auto usage = expect(3, "players find TEXT [--limit N]")) return *usage;
            players = admin.Find(title, words[2], *count);
        } else {
            return BadInput("usage: racer-server admin players list|find ...");
        }
        Outcome outcome;
        for (const auto& player : players) outcome.lines.push_back(PlayerLine(player, options));
        // A full page only suggests that more may follow: with exactly 20 players and a limit of
        // 20 the hint still appears. As the limit is at least 1, a full page is never empty and
        // back() is valid.
        if (static_cast<int>(players.size()) == *count)
            outcome.lines.push_back(sub == "list"
                                        ? "(the first " + std::to_string(*count) + "; more with --after " +
                                              players.back().playerId + ")"
                                        : "(the first " + std::to_string(*count) + "; more with --limit)");
        if (players.empty()) outcome.lines.push_back("no players");
        // A list has no single player to name, so the audit gets the search text or the id given
        // with --after.
        outcome.target = sub == "find" ? words[2] : line.options.after;
        outcome.shown = players.size();
        return outcome;
    }
    if (command == "rename") {
        if (auto usage = expect(3, "rename PLAYER NAME")) return *usage;
        return FromResult(admin.Rename(title, words[1], words[2]));
    }
    if (command == "ban" || command == "unban") {
        if (auto usage = expect(2, command == "ban" ? "ban PLAYER" : "unban PLAYER")) return *usage;
        return FromResult(command == "ban" ? admin.Ban(title, words[1]) : admin.Unban(title, words[1]));
    }
    if (command == "remove-score" || command == "reset-score") {
        // Both commands choose their board in the same way and part after it.
        const bool reset = command == "reset-score";
        if (auto usage =
                expect(2, reset ? "reset-score PLAYER --board all-time|weekly [--week YYYY-Www] [--to N]"
                                : "remove-score PLAYER --board all-time|weekly [--week YYYY-Www]"))
            return *usage;
        std::string error;
        const std::optional<BackendAdministration::Board> chosen = board(error);
        if (!chosen) return BadInput(error);
        if (!reset) {
            // Refused rather than ignored, so that someone expecting a new value does not lose the
            // score instead.
            if (!line.options.to.empty()) return BadInput("--to is for reset-score");
            return FromResult(admin.RemoveScore(title, words[1], *chosen));
        }
        // The explicit optional gives both branches one type. The upper bound is the largest
        // 32-bit int, so 2147483648 fails to parse and is refused too.
        const std::optional<int> value =
            line.options.to.empty() ? std::optional<int>(0) : ParseCount(line.options.to, 0, 2147483647);
        if (!value) return BadInput("--to must be a score from 0 to 2147483647");
        return FromResult(admin.ResetScore(title, words[1], *chosen, *value));
    }
    if (command == "backup") return BackUp(opened, words);
    if (command == "audit") {
        if (auto usage = expect(1, "audit [--limit N]")) return *usage;
        const std::optional<int> count = limit();
        if (!count) return BadInput("--limit must be a whole number from 1 to " + std::to_string(MostLimit));
        Outcome outcome;
        // The test also works where char is signed: a byte from 0x80 up is then negative and fails
        // the lower bound, and where char is unsigned it fails the upper one.
        for (const Backend::AuditEntry& entry : opened.admin->AuditEntries(*count))
            // The lines were written as ASCII JSON; one that holds anything else is shown escaped.
            outcome.lines.push_back(std::all_of(entry.line.begin(), entry.line.end(),
                                                [](char c) { return c >= 0x20 && c < 0x7F; })
                                        ? entry.line
                                        : Printable(entry.line));
        if (outcome.lines.empty()) outcome.lines.push_back("no commands recorded");
        // `shown` stays unset, so the audit detail for this command is the first line it listed.
        // Its own entry is added later and is not in the answer.
        return outcome;
    }
    if (command.empty()) return BadInput("no command given (racer-server admin --help lists them)");
    return BadInput("unknown command \"" + Printable(command.substr(0, 40)) +
                    "\" (racer-server admin --help lists them)");
}

}  // namespace

// Leaves plain ASCII, so the result cannot carry control sequences to a terminal. A tab becomes
// \x09 and the two UTF-8 bytes of an accented e become \xc3\xa9; a backslash is doubled, so that
// text which already looked like an escape stays distinct.
std::string Printable(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a byte above 0x7F would be negative, and its shifted value would
        // index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 15];
        }
    }
    return shown;
}

// The command forms are repeated in Execute's usage messages, and the exit statuses come from
// RunAdmin, so these need to change together.
std::string AdminHelpText() {
    return "racer-server admin: an operator's commands on the server's data\n"
           "Usage: racer-server admin COMMAND [ARGUMENTS] [options]\n\n"
           "Commands (PLAYER is a player id or a display name, letter case ignored):\n"
           "  players list [--after ID] [--limit N]   players by id, N at a time (default 20, at most 1000)\n"
           "  players find TEXT [--limit N]           the player of that id, then players whose name holds "
           "TEXT\n"
           "  rename PLAYER NAME                      a new display name, by the game's rules (3 to 25 "
           "printable\n"
           "                                          ASCII characters, free in any letter case)\n"
           "  ban PLAYER                              off every board, its pushes refused from then on\n"
           "  unban PLAYER                            back on the boards with the scores it had\n"
           "  remove-score PLAYER --board all-time|weekly [--week YYYY-Www]\n"
           "                                          the player's score off one board (weekly: this week, "
           "or\n"
           "                                          the week given)\n"
           "  reset-score PLAYER --board all-time|weekly [--week YYYY-Www] [--to N]\n"
           "                                          the player's score on one board set to N (default 0)\n"
           "  backup FILE                             a copy of the SQLite database in a new FILE, safe "
           "while\n"
           "                                          servers run (PostgreSQL: pg_dump)\n"
           "  audit [--limit N]                       the last N commands (default 20) as the store "
           "recorded\n"
           "                                          them, from every machine that ran them\n\n"
           "It reads the server's options as the server does: --config FILE, the RACER_SERVER_ variables\n"
           "and the command line (--db, --boards, --title, ...; racer-server --help lists them). Each\n"
           "command appends a line to the audit log (--audit-log FILE, RACER_SERVER_AUDIT_LOG; default\n"
           "audit.log beside the SQLite file, or in $STATE_DIRECTORY, else ~/.local/state/racer-server)\n"
           "and to the store. Exit status: 0 done, 1 refused (nothing changed), 2 a wrong command.\n";
}

// Returns the exit status and writes only through `out` and `err`. Help and mistakes in the
// command line return before a store or log is opened and leave no audit line. After that, the one
// early return is for an audit log that cannot be opened.
int RunAdmin(const std::vector<std::string>& arguments, const Environment& environment,
             const std::function<void(const std::string&)>& out,
             const std::function<void(const std::string&)>& err) {
    const Line line = Split(arguments);
    if (line.help) {
        out(AdminHelpText());
        return 0;
    }
    if (!line.error.empty()) {
        err("racer-server admin: " + line.error);
        return 2;
    }
    // The first entry fills the program name's place. The others point into the strings of `line`,
    // which must stay unchanged while the parser reads them.
    std::vector<const char*> argv{"racer-server"};
    for (const std::string& option : line.server) argv.push_back(option.c_str());
    const CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), environment);
    if (!parsed.error.empty()) {
        err("racer-server admin: " + parsed.error);
        return 2;
    }
    const ServerConfig& config = parsed.config;
    // The audit entry below takes the first word and the range after it, so there must be at least
    // one.
    if (line.words.empty()) {
        err("racer-server admin: no command given (racer-server admin --help lists them)");
        return 2;
    }

    // The stores first (a database that cannot be used is reported as such), then the audit log:
    // a command whose line cannot be written is not run.
    std::string error;
    std::optional<Opened> opened = OpenStores(config, error);
    // The folder is made just for a default path away from SQLite; beside an SQLite file, or at a
    // path the operator chose, a missing folder is reported as a problem.
    AuditLog audit(config.auditLog.empty() ? DefaultAuditLog(config, environment)
                                           : std::filesystem::path(config.auditLog),
                   config.auditLog.empty() && config.database.rfind("sqlite:", 0) != 0);
    Outcome outcome;
    if (!opened) {
        // The refusal is still audited in the file. The password is taken out because the error
        // may quote the connection settings.
        outcome = {Status::Refused, {Stores::WithoutPassword(error)}, {}};
    } else if (audit.Problem()) {
        err("racer-server admin: the audit log " + audit.file().string() + " cannot be written (" +
            *audit.Problem() + "); nothing was done");
        return 1;
    } else {
        outcome = Execute(line, config, *opened);
    }

    // The audit line: never a secret (no option of the server's is in it), the names as JSON
    // escapes them.
    nlohmann::json entry;
    // Taken once, so that the JSON line and the store's record carry the same time.
    const std::string time = IsoTime(std::chrono::system_clock::now());
    entry["time"] = time;
    entry["operator"] = Operator();
    entry["command"] = line.words.front();
    entry["arguments"] = std::vector<std::string>(line.words.begin() + 1, line.words.end());
    // Options not given are left out of the entry altogether, rather than written as empty
    // strings.
    if (!line.options.board.empty()) entry["board"] = line.options.board;
    if (!line.options.week.empty()) entry["week"] = line.options.week;
    if (!line.options.to.empty()) entry["to"] = line.options.to;
    entry["target"] = outcome.target;
    entry["outcome"] = outcome.status == Status::Done      ? "done"
                       : outcome.status == Status::Refused ? "refused"
                                                           : "bad input";
    // A player list is recorded as, say, "3 players shown", which keeps the names out of the log;
    // other commands give the first line of their answer.
    entry["detail"] = outcome.shown           ? std::to_string(*outcome.shown) + " players shown"
                      : outcome.lines.empty() ? std::string()
                                              : Stores::WithoutPassword(outcome.lines.front());
    // No indentation keeps the entry on one line, and non-ASCII characters are escaped. With the
    // replace handler, arguments that are not valid UTF-8 are still logged, with a substitute
    // character, where the default would throw.
    const std::string auditLine = entry.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    const bool written = !audit.Problem() && audit.Append(auditLine);
    if (opened) {
        // The command has already run by now, so a failure here is reported but changes neither
        // its outcome nor the exit status.
        try {
            opened->admin->AppendAudit({time, auditLine});
        } catch (const std::exception& failure) {
            err("racer-server admin: the store's audit table was not written (" +
                std::string(failure.what()) + ")");
        }
    }

    // Answers go to `out` and refusals to `err`, so a script reading the output receives no error
    // text.
    if (outcome.status == Status::Done) {
        for (const std::string& text : outcome.lines) out(text);
    } else {
        for (const std::string& text : outcome.lines) err("racer-server admin: " + text);
    }
    // If the stores did not open, the operator has just been given that reason and no command ran,
    // so a lost audit line is not mentioned.
    if (!written && opened)
        err("racer-server admin: the audit line could not be written to " + audit.file().string());
    // The enum's numbers are the exit statuses the help text promises (0, 1 and 2), so reordering
    // Status would change what scripts see.
    return static_cast<int>(outcome.status);
}

}  // namespace Server
