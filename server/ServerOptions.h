#pragma once
// racer-server's options: one table lists every option with its kind, its bounds, its default
// and its help, and every source of settings is read through it: a JSON configuration file
// (--config), the environment (RACER_SERVER_DB for --db, ...) and the command line, each
// overriding the one before. A value is refused with a message that names the option and its
// source, never clamped.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Server {

// Everything the options set, with their defaults.
struct ServerConfig {
    std::string configFile;
    std::string database;  // sqlite:PATH or postgres:URL
    std::string databasePasswordFile;
    std::string boards;  // redis://[USER:PASSWORD@]HOST:PORT
    std::string boardsPasswordFile;
    bool rebuildBoards = false;
    double healEvery = 5;
    double healLockSeconds = 30;
    int rebuildBatch = 10000;
    int rebuildPauseMs = 0;
    std::string listen = "127.0.0.1:8080";
    std::vector<std::string> titles;  // none given: the game's own
    int threads = 8;
    int ioThreads = 2;
    int sessionDays = 30;
    double sessionRate = 10;
    double addressRate = 200;
    std::vector<std::string> trustedProxies;
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 256;
    double headerSeconds = 10;
    double bodySeconds = 10;
    double idleSeconds = 60;
    double writeSeconds = 10;
    double drainSeconds = 10;
    int backlog = 4096;
    int keepAliveRequests = 100;
    std::string clockFile;
    std::string sync = "full";
    bool quiet = false;
    std::string logFormat = "plain";
    std::string web;       // the game's web build to serve beside the back end; empty: none
    std::string auditLog;  // racer-server admin's audit file; empty: beside the state

    // Filled by CheckConfig from the above.
    std::string host;
    int port = 0;
};

// One row of the table. The kind says how its text is read: a text, a text that may be
// repeated, a whole number or a finite number within [min, max], one of `choices`, or a flag
// that takes no value.
struct OptionSpec {
    using Field = std::variant<std::string ServerConfig::*, std::vector<std::string> ServerConfig::*,
                               int ServerConfig::*, double ServerConfig::*, bool ServerConfig::*>;
    const char* name;   // "--db"
    const char* value;  // what the value is, for the help ("PATH"); empty for a flag
    Field field;
    double min = 0, max = 0;           // for numbers
    std::vector<std::string> choices;  // for a text that is one of these
    const char* help = "";
    bool required = false;
};

const std::vector<OptionSpec>& OptionTable();
const OptionSpec* FindOption(std::string_view name);
// The environment variable of an option: "--boards-password-file" -> RACER_SERVER_BOARDS_PASSWORD_FILE.
std::string EnvironmentName(const OptionSpec& option);

// Sets the option from its text as given on the command line; the reason when refused.
std::optional<std::string> SetOption(ServerConfig& config, const OptionSpec& option, std::string_view text);

// The command line read through the table. `error` set: refused (exit 2); `help`: --help asked;
// `version`: --version asked.
struct CommandLine {
    ServerConfig config;
    std::string error;
    bool help = false;
    bool version = false;
};
// The value of an environment variable, or null when it is not set.
using Environment = std::function<const char*(const char*)>;
// The settings of the configuration file (--config, or RACER_SERVER_CONFIG), then of the
// environment, then of the command line, checked together. Without --db from any of them, a
// server started by systemd with StateDirectory= serves sqlite:$STATE_DIRECTORY/backend.db.
CommandLine ParseCommandLine(int argc, const char* const* argv, const Environment& environment);
CommandLine ParseCommandLine(int argc, const char* const* argv);  // the process's environment
// The checks that join options (--boards needs postgres:, ...) and the address to listen on.
std::optional<std::string> CheckConfig(ServerConfig& config);
std::string HelpText();

// A libpq URL or key=value string with `password` added (percent-escaped in a URL, quoted in a
// key=value string), for --db-password-file.
std::string WithDatabasePassword(const std::string& url, const std::string& password);
// The first line of a secret's file, without its line end; nullopt when it cannot be read or
// is empty.
std::optional<std::string> ReadSecretFile(const std::string& file);

// HOST:PORT or [IPV6]:PORT, the port from 0 (any free one) to 65535.
bool ParseListen(const std::string& text, std::string& host, int& port);

}  // namespace Server
