#include "ServerOptions.h"

#include "redis/RedisConnection.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Server {

namespace {

using C = ServerConfig;

std::vector<OptionSpec> MakeTable() {
    return {
        {"--config",
         "FILE",
         &C::configFile,
         0,
         0,
         {},
         "settings from a JSON file, an object of option names without the dashes (\"db\", \"threads\", "
         "...); "
         "the environment and the command line override them"},
        {"--db",
         "sqlite:PATH|postgres:URL",
         &C::database,
         0,
         0,
         {},
         "where the data lives: an SQLite file of the server's own (its folder must exist) or a PostgreSQL "
         "database",
         true},
        {"--db-password-file",
         "FILE",
         &C::databasePasswordFile,
         0,
         0,
         {},
         "the PostgreSQL password in a file (its first line), instead of in the --db URL"},
        {"--boards",
         "redis://[USER:PASSWORD@]HOST:PORT",
         &C::boards,
         0,
         0,
         {},
         "leaderboards in Redis sorted sets in front of PostgreSQL (with postgres:)"},
        {"--boards-password-file",
         "FILE",
         &C::boardsPasswordFile,
         0,
         0,
         {},
         "the Redis password in a file (its first line), instead of in the --boards URL"},
        {"--rebuild-boards",
         "",
         &C::rebuildBoards,
         0,
         0,
         {},
         "copy every leaderboard from PostgreSQL into Redis (with --boards), then exit"},
        {"--heal-every",
         "SECONDS",
         &C::healEvery,
         0,
         3600,
         {},
         "seconds between looks whether the boards in Redis are current, rebuilding them when not (with "
         "--boards; 0: never, an operator runs --rebuild-boards; else at least 0.1)"},
        {"--heal-lock-seconds",
         "SECONDS",
         &C::healLockSeconds,
         0.1,
         3600,
         {},
         "how long the rebuild lock outlives a server that died while rebuilding"},
        {"--rebuild-batch",
         "ROWS",
         &C::rebuildBatch,
         1,
         1000000,
         {},
         "board rows copied into Redis at a time"},
        {"--rebuild-pause-ms",
         "MS",
         &C::rebuildPauseMs,
         0,
         600000,
         {},
         "a pause after each batch of a rebuild, for tests"},
        {"--listen",
         "HOST:PORT",
         &C::listen,
         0,
         0,
         {},
         "the address to serve on: an IPv4 address, [IPv6] or localhost, and a port (0: any free one)"},
        {"--title",
         "ID",
         &C::titles,
         0,
         0,
         {},
         "a title identifier served (repeat for more; default VRACER)"},
        {"--threads", "N", &C::threads, 1, 256, {}, "worker threads that run requests on the store"},
        {"--io-threads", "N", &C::ioThreads, 1, 64, {}, "threads that read and write the connections"},
        {"--session-days", "N", &C::sessionDays, 1, 365, {}, "days a log-in stays valid"},
        {"--session-rate",
         "R",
         &C::sessionRate,
         0.1,
         1e6,
         {},
         "requests per second of one session (bursts of four times as many)"},
        {"--address-rate",
         "R",
         &C::addressRate,
         0.1,
         1e7,
         {},
         "requests per second from one address (bursts of twice as many)"},
        {"--trusted-proxy",
         "ADDRESS",
         &C::trustedProxies,
         0,
         0,
         {},
         "a reverse proxy whose X-Forwarded-For names the player's address (repeat for more)"},
        {"--max-connections", "N", &C::maxConnections, 1, 1000000, {}, "connections open at once, in all"},
        {"--max-connections-per-address",
         "N",
         &C::maxConnectionsPerAddress,
         1,
         1000000,
         {},
         "connections open at once from one address (a trusted proxy has no such cap)"},
        {"--header-seconds",
         "SECONDS",
         &C::headerSeconds,
         0.1,
         3600,
         {},
         "the time a request's header may take, from its first byte to its end"},
        {"--body-seconds",
         "SECONDS",
         &C::bodySeconds,
         0.1,
         3600,
         {},
         "the time a request's whole body may take"},
        {"--idle-seconds",
         "SECONDS",
         &C::idleSeconds,
         0.1,
         86400,
         {},
         "how long a kept-alive connection may wait without a request"},
        {"--write-seconds",
         "SECONDS",
         &C::writeSeconds,
         0.1,
         3600,
         {},
         "how long an answer may wait for its client to take another 16 KiB of it"},
        {"--drain-seconds",
         "SECONDS",
         &C::drainSeconds,
         0,
         3600,
         {},
         "at SIGTERM, the longest time given to the requests under way"},
        {"--keep-alive-requests",
         "N",
         &C::keepAliveRequests,
         1,
         1000000,
         {},
         "requests one connection may carry before it is closed (so a balancer spreads them anew)"},
        {"--backlog",
         "N",
         &C::backlog,
         1,
         65535,
         {},
         "connections the kernel holds before the server takes them"},
        {"--clock-file",
         "FILE",
         &C::clockFile,
         0,
         0,
         {},
         "read the current time from this file (seconds since 1970), for tests"},
        {"--sync",
         "full|normal",
         &C::sync,
         0,
         0,
         {"full", "normal"},
         "full: every change is on disk before it is answered; normal: faster, a power cut may lose the last "
         "changes"},
        {"--quiet", "", &C::quiet, 0, 0, {}, "no request log"},
        {"--log-format",
         "plain|json",
         &C::logFormat,
         0,
         0,
         {"plain", "json"},
         "the request log's lines: plain text or one JSON object each"},
        {"--web",
         "DIR",
         &C::web,
         0,
         0,
         {},
         "also serve the game's web build from this folder (build/web/site)"},
        {"--audit-log",
         "FILE",
         &C::auditLog,
         0,
         0,
         {},
         "where racer-server admin appends a line per command (default: audit.log beside the SQLite file, "
         "or in $STATE_DIRECTORY, else ~/.local/state/racer-server)"},
    };
}

std::string Shown(std::string_view text) {
    std::string shown(text.substr(0, 80));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return shown;
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
    static const std::vector<OptionSpec> table = MakeTable();
    return table;
}

const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& option : OptionTable())
        if (name == option.name) return &option;
    return nullptr;
}

std::optional<std::string> SetOption(ServerConfig& config, const OptionSpec& option, std::string_view text) {
    const std::string name = option.name;
    const auto range = [&] {
        return fmt::format("{} must be a number from {} to {}, not \"{}\"", name, option.min, option.max,
                           Shown(text));
    };
    if (auto* field = std::get_if<std::string C::*>(&option.field)) {
        if (!option.choices.empty() &&
            std::find(option.choices.begin(), option.choices.end(), text) == option.choices.end())
            return fmt::format("{} must be {}, not \"{}\"", name, fmt::join(option.choices, " or "),
                               Shown(text));
        config.*(*field) = std::string(text);
    } else if (auto* list = std::get_if<std::vector<std::string> C::*>(&option.field)) {
        (config.*(*list)).emplace_back(text);
    } else if (auto* whole = std::get_if<int C::*>(&option.field)) {
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size() || value < option.min ||
            value > option.max)
            return fmt::format("{} must be a whole number from {} to {}, not \"{}\"", name, option.min,
                               option.max, Shown(text));
        config.*(*whole) = static_cast<int>(value);
    } else if (auto* number = std::get_if<double C::*>(&option.field)) {
        // strtod reads "nan" and "inf" too: only a finite number in range passes.
        const std::string copy(text);
        char* end = nullptr;
        const double value = copy.empty() ? NAN : std::strtod(copy.c_str(), &end);
        if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) ||
            value < option.min || value > option.max)
            return range();
        config.*(*number) = value;
    } else if (auto* flag = std::get_if<bool C::*>(&option.field)) {
        config.*(*flag) = true;
    }
    return std::nullopt;
}

std::string EnvironmentName(const OptionSpec& option) {
    std::string name = "RACER_SERVER_";
    for (const char c : std::string_view(option.name).substr(2))
        name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

namespace {

bool IsRepeatable(const OptionSpec& option) {
    return std::holds_alternative<std::vector<std::string> C::*>(option.field);
}
bool IsFlag(const OptionSpec& option) {
    return std::holds_alternative<bool C::*>(option.field);
}

// Settings gathered from one source before they are applied: which options it gave.
struct Applied {
    std::vector<const OptionSpec*> given;
    void Mark(const OptionSpec& option) {
        if (std::find(given.begin(), given.end(), &option) == given.end()) given.push_back(&option);
    }
    bool Has(const OptionSpec& option) const {
        return std::find(given.begin(), given.end(), &option) != given.end();
    }
};

// A repeatable option given by a later source replaces the earlier source's list.
void ClearIfRepeatable(ServerConfig& config, const OptionSpec& option) {
    if (auto* list = std::get_if<std::vector<std::string> C::*>(&option.field)) (config.*(*list)).clear();
}

std::optional<std::string> ApplyConfigFile(ServerConfig& config, const std::string& file, Applied& applied) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fmt::format("the configuration file {} cannot be read", file);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json settings;
    try {
        settings = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& failure) {
        return fmt::format("the configuration file {} is not JSON ({})", file, failure.what());
    }
    if (!settings.is_object())
        return fmt::format("the configuration file {} must hold one JSON object of settings", file);
    for (const auto& item : settings.items()) {
        // Named, not a structured binding: clang (the fuzz build) cannot capture those in a lambda.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        const OptionSpec* option = FindOption("--" + key);
        if (!option || option->field == OptionSpec::Field{&C::configFile})
            return fmt::format("{}: unknown setting \"{}\" (--help lists them)", file, Shown(key));
        const auto refuse = [&](std::string_view why) {
            return fmt::format("{}: \"{}\" {}", file, key, why);
        };
        std::vector<std::string> texts;
        if (IsFlag(*option)) {
            if (!value.is_boolean()) return refuse("must be true or false");
            if (value.get<bool>()) texts.emplace_back();
        } else if (value.is_string()) {
            texts.push_back(value.get<std::string>());
        } else if (value.is_number_integer()) {
            texts.push_back(value.dump());
        } else if (value.is_number_float()) {
            texts.push_back(fmt::format("{}", value.get<double>()));
        } else if (value.is_array() && IsRepeatable(*option)) {
            for (const auto& item : value) {
                if (!item.is_string()) return refuse("must be a list of texts");
                texts.push_back(item.get<std::string>());
            }
        } else {
            return refuse(IsRepeatable(*option) ? "must be a text or a list of texts"
                                                : "must be a text or a number");
        }
        ClearIfRepeatable(config, *option);
        for (const std::string& item : texts)
            if (auto refused = SetOption(config, *option, item)) return fmt::format("{}: {}", file, *refused);
        applied.Mark(*option);
    }
    return std::nullopt;
}

std::optional<std::string> ApplyEnvironment(ServerConfig& config, const Environment& environment,
                                            Applied& applied) {
    for (const OptionSpec& option : OptionTable()) {
        if (option.field == OptionSpec::Field{&C::configFile}) continue;
        const std::string name = EnvironmentName(option);
        const char* found = environment(name.c_str());
        // An empty variable (NAME= in an environment file) counts as not set.
        if (!found || !*found) continue;
        const std::string_view text = found;
        if (IsFlag(option)) {
            if (text == "1" || text == "true" || text == "yes")
                config.*(std::get<bool C::*>(option.field)) = true;
            else if (text == "0" || text == "false" || text == "no")
                config.*(std::get<bool C::*>(option.field)) = false;
            else
                return fmt::format("{} must be 1, true, yes, 0, false or no, not \"{}\"", name, Shown(text));
        } else if (IsRepeatable(option)) {
            ClearIfRepeatable(config, option);
            // A list in one variable: the items separated by commas.
            std::size_t from = 0;
            while (from <= text.size()) {
                const std::size_t comma = std::min(text.find(',', from), text.size());
                if (comma > from) SetOption(config, option, text.substr(from, comma - from));
                from = comma + 1;
            }
        } else if (auto refused = SetOption(config, option, text)) {
            return fmt::format("{} (from {})", *refused, name);
        }
        applied.Mark(option);
    }
    return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    return ParseCommandLine(argc, argv, [](const char* name) -> const char* { return std::getenv(name); });
}

CommandLine ParseCommandLine(int argc, const char* const* argv, const Environment& environment) {
    CommandLine line;
    // The command line is read whole first (its refusals come first, and --config may be on it),
    // and applied last, so that it wins.
    std::vector<std::pair<const OptionSpec*, std::string_view>> given;
    std::vector<const OptionSpec*> seen;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            return line;
        }
        if (argument == "--version") {
            line.version = true;
            return line;
        }
        std::optional<std::string_view> inlineValue;
        if (const auto equals = argument.find('=');
            argument.substr(0, 2) == "--" && equals != std::string_view::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        const OptionSpec* option = FindOption(argument);
        if (!option) {
            line.error = fmt::format("unknown option \"{}\" (--help lists them)", Shown(argument));
            return line;
        }
        if (!IsRepeatable(*option) && std::find(seen.begin(), seen.end(), option) != seen.end()) {
            line.error = fmt::format("{} is given twice", option->name);
            return line;
        }
        seen.push_back(option);
        std::string_view value;
        if (IsFlag(*option)) {
            if (inlineValue) {
                line.error = fmt::format("{} takes no value", option->name);
                return line;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            line.error = fmt::format("{} needs a value ({})", option->name, option->value);
            return line;
        }
        given.emplace_back(option, value);
    }

    Applied applied;
    std::string configFile;
    if (const char* fromEnvironment = environment("RACER_SERVER_CONFIG")) configFile = fromEnvironment;
    for (const auto& [option, value] : given)
        if (option->field == OptionSpec::Field{&C::configFile}) configFile = std::string(value);
    if (!configFile.empty()) {
        if (auto refused = ApplyConfigFile(line.config, configFile, applied)) {
            line.error = *refused;
            return line;
        }
        line.config.configFile = configFile;
    }
    if (auto refused = ApplyEnvironment(line.config, environment, applied)) {
        line.error = *refused;
        return line;
    }
    std::vector<const OptionSpec*> cleared;
    for (const auto& [option, value] : given) {
        if (std::find(cleared.begin(), cleared.end(), option) == cleared.end()) {
            ClearIfRepeatable(line.config, *option);
            cleared.push_back(option);
        }
        if (auto refused = SetOption(line.config, *option, value)) {
            line.error = *refused;
            return line;
        }
        applied.Mark(*option);
    }

    // Under systemd with StateDirectory=, the server's own SQLite file there.
    if (!applied.Has(*FindOption("--db"))) {
        if (const char* state = environment("STATE_DIRECTORY"); state && *state) {
            const std::string_view folders = state;  // several folders are separated by colons
            line.config.database = fmt::format("sqlite:{}/backend.db", folders.substr(0, folders.find(':')));
            applied.Mark(*FindOption("--db"));
        }
    }
    for (const OptionSpec& option : OptionTable())
        if (option.required && !applied.Has(option)) {
            line.error =
                fmt::format("{} {} is required (or {})", option.name, option.value, EnvironmentName(option));
            return line;
        }
    if (auto refused = CheckConfig(line.config)) line.error = *refused;
    return line;
}

std::string WithDatabasePassword(const std::string& url, const std::string& password) {
    if (url.find("://") != std::string::npos) {
        std::string escaped;
        for (const unsigned char c : password) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
                escaped += static_cast<char>(c);
            else
                escaped += fmt::format("%{:02X}", c);
        }
        return url + (url.find('?') == std::string::npos ? "?" : "&") + "password=" + escaped;
    }
    std::string quoted;
    for (const char c : password) {
        if (c == '\\' || c == '\'') quoted += '\\';
        quoted += c;
    }
    return url + (url.empty() ? "" : " ") + "password='" + quoted + "'";
}

std::optional<std::string> ReadSecretFile(const std::string& file) {
    std::ifstream in(file);
    std::string secret;
    if (!in || !std::getline(in, secret)) return std::nullopt;
    if (!secret.empty() && secret.back() == '\r') secret.pop_back();
    if (secret.empty()) return std::nullopt;
    return secret;
}

bool ParseListen(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false;  // an IPv6 address goes in brackets
    }
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port <= 65535;
}

std::optional<std::string> CheckConfig(ServerConfig& config) {
    if (!ParseListen(config.listen, config.host, config.port))
        return fmt::format("--listen must be HOST:PORT or [IPV6]:PORT, not \"{}\"", Shown(config.listen));
    const bool onSqlite = config.database.rfind("sqlite:", 0) == 0 && config.database.size() > 7;
    const bool onPostgres = config.database.rfind("postgres:", 0) == 0 && config.database.size() > 9;
    if (!onSqlite && !onPostgres) return std::string("--db must be sqlite:PATH or postgres:URL");
    Stores::RedisAddress redis;
    if (!config.boards.empty() && !Stores::ParseRedisUrl(config.boards, redis))
        return std::string(
            "--boards must be redis://HOST:PORT, redis://:PASSWORD@HOST:PORT or "
            "redis://USER:PASSWORD@HOST:PORT");
    if (!config.boards.empty() && !onPostgres)
        return std::string("--boards keeps a copy of PostgreSQL's boards; it needs --db postgres:URL");
    if (!config.databasePasswordFile.empty() && !onPostgres)
        return std::string("--db-password-file needs --db postgres:URL");
    if (!config.boardsPasswordFile.empty() && config.boards.empty())
        return std::string("--boards-password-file needs --boards redis://HOST:PORT");
    if (config.healEvery > 0 && config.healEvery < 0.1)
        return std::string("--heal-every must be 0 (never) or at least 0.1 seconds");
    if (config.rebuildBoards && config.boards.empty())
        return std::string("--rebuild-boards needs --boards redis://HOST:PORT");
    if (config.maxConnectionsPerAddress > config.maxConnections)
        return std::string("--max-connections-per-address must not be above --max-connections");
    if (config.titles.empty()) config.titles = {"VRACER"};
    return std::nullopt;
}

std::string HelpText() {
    std::string text =
        "racer-server: the online back end of Racer (leaderboards, names, statistics) over HTTP\n"
        "Usage: racer-server --db sqlite:PATH|postgres:URL [options]\n"
        "       racer-server admin COMMAND ... [options]   an operator's commands: players list|find,\n"
        "                                                  rename, ban, unban, remove-score, reset-score,\n"
        "                                                  backup (racer-server admin --help)\n\n"
        "Every option can also be set by the environment variable named under it, or in the --config\n"
        "file; the command line overrides the environment, which overrides the file. A list in a\n"
        "variable is separated by commas; a flag's variable is 1 or 0.\n\nOptions:\n"
        "  --help                                       this text\n"
        "  --version                                    the version, then exit\n";
    for (const OptionSpec& option : OptionTable()) {
        std::string head = option.name;
        if (*option.value) head += std::string(" ") + option.value;
        text += fmt::format("  {:<44} {}", head, option.help);
        if (std::holds_alternative<int C::*>(option.field) ||
            std::holds_alternative<double C::*>(option.field))
            text += fmt::format(" [{} to {}]", option.min, option.max);
        text += option.required ? " (required)\n" : "\n";
        text += fmt::format("  {:<44} ${}\n", "", EnvironmentName(option));
    }
    return text;
}

}  // namespace Server
