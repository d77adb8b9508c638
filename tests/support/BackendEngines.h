#pragma once
// A throw-away PostgreSQL cluster and a throw-away redis-server for tests: each in a temporary
// folder of its own, reached through a Unix socket in that folder (PostgreSQL) or a free loopback
// port (Redis), and stopped with everything removed when the object goes, even when a test
// failed; a test process that dies takes them with it (parent-death signal). initdb and postgres
// refuse to run as root, so under root they run as the `postgres` system user in a folder it
// owns. When the programs are missing, `available()` is false and `reason()` says why, so tests
// can skip.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include "support/TempFolder.h"

namespace TestSupport {

namespace EngineDetail {

// Starts `program` with `arguments` as `user` (when running as root and the user exists); its
// output goes to `log`. The child gets `deathSignal` when the test process ends.
inline pid_t Spawn(const std::string& program, std::vector<std::string> arguments, const passwd* user,
                   const std::filesystem::path& log, int deathSignal) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (user && (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0))
        _exit(126);
    prctl(PR_SET_PDEATHSIG, deathSignal);  // after the change of user, which clears it
    if (getppid() != parent) _exit(125);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
}

inline int WaitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A loopback port that was free a moment ago.
inline int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Waits until `log` holds `ready` (true) or the engine `pid` exits or the deadline passes (false;
// `pid` is set to -1 when the engine exited).
inline bool WaitUntilReady(pid_t& pid, const std::filesystem::path& log, const std::string& ready,
                           std::chrono::seconds within, std::chrono::milliseconds poll) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadFile(log).find(ready) != std::string::npos) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return false;
}

}  // namespace EngineDetail

class PostgresCluster {
public:
    static constexpr const char* Bin = "/usr/lib/postgresql/15/bin";

    PostgresCluster() {
        namespace fs = std::filesystem;
        const std::string initdb = std::string(Bin) + "/initdb";
        const std::string postgres = std::string(Bin) + "/postgres";
        if (access(initdb.c_str(), X_OK) != 0 || access(postgres.c_str(), X_OK) != 0) {
            reason_ = std::string("PostgreSQL 15 is not installed (no ") + Bin + "/initdb)";
            return;
        }
        const passwd* user = nullptr;
        if (geteuid() == 0) {
            user = getpwnam("postgres");
            if (!user) {
                reason_ = "running as root and there is no postgres user to run the database as";
                return;
            }
            if (chown(folder_.path().c_str(), user->pw_uid, user->pw_gid) != 0) {
                reason_ = "the test folder cannot be handed to the postgres user";
                return;
            }
        }
        const fs::path data = folder_.path() / "data";
        const fs::path log = folder_.path() / "postgres.log";
        const pid_t init = EngineDetail::Spawn(
            initdb, {"-D", data.string(), "-A", "trust", "-U", "racer", "--no-sync", "-E", "UTF8"}, user, log,
            SIGKILL);
        if (EngineDetail::WaitFor(init) != 0) {
            reason_ = "initdb failed: " + EngineDetail::ReadFile(log);
            return;
        }
        pid_ = EngineDetail::Spawn(postgres,
                                   {"-D", data.string(), "-k", folder_.path().string(), "-p", "5432", "-c",
                                    "listen_addresses=", "-c", "fsync=off", "-c", "max_connections=200"},
                                   user, log, SIGQUIT);
        // Ready once its log says so.
        if (EngineDetail::WaitUntilReady(pid_, log, "ready to accept connections", std::chrono::seconds{20},
                                         std::chrono::milliseconds{10})) {
            available_ = true;
            return;
        }
        reason_ = "postgres did not start: " + EngineDetail::ReadFile(log);
    }
    ~PostgresCluster() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);  // fast shutdown: ends the sessions, no waiting for clients
            EngineDetail::WaitFor(pid_);
        }
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    bool available() const { return available_; }
    const std::string& reason() const { return reason_; }

    // The libpq connection string of a database of the cluster.
    std::string Url(const std::string& database = "postgres") const {
        return "host=" + folder_.path().string() + " port=5432 user=racer dbname=" + database;
    }
    // A new empty database, named uniquely within the cluster; its connection string.
    std::string NewDatabase() {
        const std::string name = "racer_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
        pqxx::connection connection(Url());
        pqxx::nontransaction(connection).exec0("CREATE DATABASE " + name);
        return Url(name);
    }

private:
    TempFolder folder_{"racer-postgres"};
    pid_t pid_ = -1;
    bool available_ = false;
    std::string reason_;
    std::atomic<int> databases_{0};
};

class RedisServer {
public:
    static constexpr const char* Program = "/usr/bin/redis-server";

    // `more`: options besides the test's own (a password: {"--requirepass", "..."}).
    explicit RedisServer(std::vector<std::string> more = {}) {
        if (access(Program, X_OK) != 0) {
            reason_ = std::string("Redis is not installed (no ") + Program + ")";
            return;
        }
        // Ready once its own log says so: a port that another process took meanwhile makes it
        // exit instead, and then the next free port is tried.
        const std::filesystem::path log = folder_.path() / "redis.log";
        for (int attempt = 0; attempt < 5 && !available_; ++attempt) {
            std::filesystem::remove(log);
            port_ = EngineDetail::FreeLoopbackPort();
            std::vector<std::string> arguments{"--port",       std::to_string(port_),
                                               "--bind",       "127.0.0.1",
                                               "--save",       "",
                                               "--appendonly", "no",
                                               "--dir",        folder_.path().string(),
                                               "--daemonize",  "no"};
            arguments.insert(arguments.end(), more.begin(), more.end());
            pid_ = EngineDetail::Spawn(Program, arguments, nullptr, log, SIGTERM);
            if (EngineDetail::WaitUntilReady(pid_, log, "Ready to accept connections",
                                             std::chrono::seconds{10}, std::chrono::milliseconds{5})) {
                available_ = true;
                return;
            }
            if (pid_ > 0) {  // silent past the deadline
                kill(pid_, SIGKILL);
                EngineDetail::WaitFor(pid_);
                pid_ = -1;
            }
        }
        reason_ = "redis-server did not start: " + EngineDetail::ReadFile(log);
    }
    ~RedisServer() { Stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        EngineDetail::WaitFor(pid_);
        pid_ = -1;
    }
    bool available() const { return available_; }
    const std::string& reason() const { return reason_; }
    int port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    TempFolder folder_{"racer-redis"};
    pid_t pid_ = -1;
    int port_ = 0;
    bool available_ = false;
    std::string reason_;
};

// The two engines, started once per test process when first asked for.
struct BackendEngines {
    PostgresCluster postgres;
    RedisServer redis;

    static BackendEngines& Shared() {
        static BackendEngines engines;
        return engines;
    }
};

}  // namespace TestSupport
