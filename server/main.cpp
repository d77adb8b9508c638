// racer-server: the game's online back end as an HTTP/JSON service for many players' games.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "BackendHttpServer.h"
#include "log/Console.h"
#include "postgres/PostgresBackendStore.h"
#include "redis/BoardsHealer.h"
#include "redis/RedisLeaderboardStore.h"
#include "service/SqliteBackend.h"

namespace {

// HOST:PORT, the port from 0 (any free one) to 65535.
bool ParseListen(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port <= 65535;
}

// The time in a file (seconds since 1970, UTC), read at every use; the system clock while the
// file holds none. For tests that move the server's clock.
Framework::BackendService::Clock FileClock(std::string file) {
    return [file]() {
        std::ifstream in(file);
        long long seconds = 0;
        if (in >> seconds) return std::chrono::system_clock::time_point{std::chrono::seconds{seconds}};
        return std::chrono::system_clock::now();
    };
}

// --rebuild-boards: the copy made at once, under the same lock as the servers' own rebuilds (a
// rebuild running elsewhere is waited for); the exit status says whether the copy is trusted.
int RebuildBoards(Stores::RedisLeaderboardStore& boards, const Stores::BoardsHealer::Options& heal) {
    try {
        Stores::RedisLock lock(boards.address(), boards.RebuildLockKey(), heal.lockExpiry);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes{10};
        bool told = false;
        while (!lock.TryAcquire()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                std::cerr << "racer-server: another server has been rebuilding the boards for 10 minutes; "
                             "try again later\n";
                return 1;
            }
            if (!told) std::printf("racer-server: another server is rebuilding the boards; waiting for it\n");
            std::fflush(stdout);
            told = true;
            std::this_thread::sleep_for(std::chrono::milliseconds{200});
        }
        Stores::RedisLeaderboardStore::RebuildPlan plan;
        plan.batch = heal.batch;
        plan.afterBatch = [&lock] {
            if (!lock.Held())
                throw Stores::RebuildAbandoned("the rebuild lock expired before the rebuild ended");
        };
        const auto report = boards.Rebuild(lock, plan);
        std::printf("racer-server: copied %lld board rows into Redis at %s%s\n",
                    static_cast<long long>(report.rows), boards.address().Text().c_str(),
                    report.trusted ? "" : "; a write failed meanwhile, so run it again");
        return report.trusted ? 0 : 1;
    } catch (const std::exception& failure) {
        std::cerr << "racer-server: the boards could not be rebuilt: "
                  << Stores::WithoutPassword(failure.what()) << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"racer-server: the online back end of Racer (leaderboards, names, statistics) over HTTP"};
    std::string database;
    std::string listen = "127.0.0.1:8080";
    std::vector<std::string> titles{"VRACER"};
    std::string clockFile;
    int sessionDays = 30;
    bool quiet = false;
    std::string sync = "full";
    std::string boards;
    bool rebuildBoards = false;
    Stores::BoardsHealer::Options heal;
    double healEvery = 5;
    double healLockSeconds = 30;
    int rebuildPauseMs = 0;
    Server::BackendHttpServer::Options options;
    app.add_option("--db", database, "where the data lives: sqlite:PATH or postgres:URL")->required();
    app.add_option("--boards", boards,
                   "leaderboards in Redis sorted sets: redis://HOST:PORT (with postgres:)");
    app.add_flag("--rebuild-boards", rebuildBoards,
                 "copy every leaderboard from PostgreSQL into Redis (with --boards), then exit");
    app.add_option("--heal-every", healEvery,
                   "seconds between looks whether the boards in Redis are current, rebuilding them when not "
                   "(with --boards; 0: never, an operator runs --rebuild-boards)")
        ->check(CLI::Range(0.0, 3600.0))
        ->capture_default_str();
    app.add_option("--heal-lock-seconds", healLockSeconds,
                   "how long the rebuild lock outlives a server that died while rebuilding")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    app.add_option("--rebuild-batch", heal.batch, "board rows copied into Redis at a time")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--rebuild-pause-ms", rebuildPauseMs, "a pause after each batch of a rebuild, for tests")
        ->check(CLI::Range(0, 600000));
    app.add_option("--listen", listen, "HOST:PORT to serve on (port 0: any free one)")->capture_default_str();
    app.add_option("--title", titles, "a title identifier served (repeat for more)")->capture_default_str();
    app.add_option("--threads", options.threads, "worker threads")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--session-days", sessionDays, "days a log-in stays valid")
        ->check(CLI::Range(1, 365))
        ->capture_default_str();
    app.add_option("--session-rate", options.sessionRate, "requests per second of one session")
        ->check(CLI::Range(0.1, 1e6))
        ->capture_default_str();
    app.add_option("--address-rate", options.addressRate, "requests per second of one address")
        ->check(CLI::Range(0.1, 1e7))
        ->capture_default_str();
    app.add_option("--clock-file", clockFile,
                   "read the current time from this file (seconds since 1970), for tests");
    app.add_option("--sync", sync,
                   "full: every change is on disk before it is answered; normal: faster, a power cut may "
                   "lose the last changes")
        ->check(CLI::IsMember({"full", "normal"}))
        ->capture_default_str();
    app.add_flag("--quiet", quiet, "no request log");
    CLI11_PARSE(app, argc, argv);
    options.sessionBurst = std::max(options.sessionBurst, options.sessionRate * 4);
    options.addressBurst = std::max(options.addressBurst, options.addressRate * 2);

    std::string host;
    int port = 0;
    if (!ParseListen(listen, host, port)) {
        std::cerr << "racer-server: --listen must be HOST:PORT, not \"" << listen << "\"\n";
        return 2;
    }
    constexpr std::string_view sqlite = "sqlite:";
    constexpr std::string_view postgres = "postgres:";
    const bool onSqlite = database.rfind(sqlite, 0) == 0 && database.size() > sqlite.size();
    const bool onPostgres = database.rfind(postgres, 0) == 0 && database.size() > postgres.size();
    if (!onSqlite && !onPostgres) {
        std::cerr << "racer-server: --db must be sqlite:PATH or postgres:URL, not \""
                  << Stores::WithoutPassword(database) << "\"\n";
        return 2;
    }
    Stores::RedisAddress redis;
    if (!boards.empty() && !Stores::ParseRedisUrl(boards, redis)) {
        std::cerr << "racer-server: --boards must be redis://HOST:PORT, not \"" << boards << "\"\n";
        return 2;
    }
    if (!boards.empty() && !onPostgres) {
        std::cerr
            << "racer-server: --boards keeps a copy of PostgreSQL's boards; it needs --db postgres:URL\n";
        return 2;
    }
    if (healEvery > 0 && healEvery < 0.1) {
        std::cerr << "racer-server: --heal-every must be 0 (never) or at least 0.1 seconds\n";
        return 2;
    }
    if (rebuildBoards && boards.empty()) {
        std::cerr << "racer-server: --rebuild-boards needs --boards redis://HOST:PORT\n";
        return 2;
    }

    // SIGTERM and SIGINT are taken by one watcher thread; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    Framework::BackendService::Options serviceOptions;
    serviceOptions.titles = {titles.begin(), titles.end()};
    serviceOptions.sessionLifetime = std::chrono::hours{24 * sessionDays};
    if (!clockFile.empty()) serviceOptions.clock = FileClock(clockFile);
    Engine::Console::SetStderrEnabled(true);
    std::mutex logMutex;
    const auto printLine = [&logMutex](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    };
    heal.interval = std::chrono::milliseconds{static_cast<long long>(healEvery * 1000)};
    heal.lockExpiry = std::chrono::milliseconds{static_cast<long long>(healLockSeconds * 1000)};
    heal.pauseAfterBatch = std::chrono::milliseconds{rebuildPauseMs};
    std::shared_ptr<Framework::BackendService> service;
    std::shared_ptr<Stores::RedisLeaderboardStore> redisBoards;
    if (onSqlite) {
        service = Framework::OpenSqliteBackend(database.substr(sqlite.size()), std::move(serviceOptions),
                                               sync == "full" ? Framework::SqliteBackendStore::Sync::Full
                                                              : Framework::SqliteBackendStore::Sync::Normal);
    } else {
        const std::string url = database.substr(postgres.size());
        std::string error;
        // One connection more than the workers, for the boards' healer.
        std::shared_ptr<Stores::PostgresBackendStore> store =
            Stores::PostgresBackendStore::Open(url, static_cast<std::size_t>(options.threads) + 1,
                                               sync == "full" ? Stores::PostgresBackendStore::Sync::Full
                                                              : Stores::PostgresBackendStore::Sync::Normal,
                                               error);
        if (!store) {
            std::cerr << "racer-server: the database " << Stores::WithoutPassword(url) << " is unusable ("
                      << error << ")\n";
            return 1;
        }
        std::shared_ptr<Framework::LeaderboardStore> boardStore = store;
        if (!boards.empty()) {
            redisBoards = std::make_shared<Stores::RedisLeaderboardStore>(
                redis, store, serviceOptions.clock, static_cast<std::size_t>(options.threads));
            if (rebuildBoards) return RebuildBoards(*redisBoards, heal);
            if (!redisBoards->Trusted())
                std::printf(
                    healEvery > 0
                        ? "racer-server: the boards in Redis at %s are not current; they are read from "
                          "PostgreSQL while they are rebuilt\n"
                        : "racer-server: the boards in Redis at %s are not current; they are read from "
                          "PostgreSQL until racer-server --rebuild-boards copies them\n",
                    redis.Text().c_str());
            boardStore = redisBoards;
        }
        service = std::make_shared<Framework::BackendService>(store, boardStore, std::move(serviceOptions));
    }
    if (!service->IsAvailable()) return 1;

    if (!quiet) options.log = printLine;
    Server::BackendHttpServer server(service, options);
    const int bound = server.Bind(host, port);
    if (bound < 0) {
        std::cerr << "racer-server: cannot listen on " << listen << "\n";
        return 1;
    }
    std::printf("racer-server: listening on http://%s:%d\n", host.c_str(), bound);
    std::fflush(stdout);
    // Its own thread: a rebuild never runs on a request's thread.
    std::unique_ptr<Stores::BoardsHealer> healer;
    if (redisBoards && healEvery > 0)
        healer = std::make_unique<Stores::BoardsHealer>(redisBoards, heal, printLine);

    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (signal == SIGTERM || signal == SIGINT) server.Stop();
    });
    const bool served = server.Serve();
    healer.reset();
    pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if Serve ended by itself
    watcher.join();
    std::printf("racer-server: stopped\n");
    return served ? 0 : 1;
}
