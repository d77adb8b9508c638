// racer-server: the game's online back end as an HTTP/JSON service for many players' games.
// Three steps: the options read (ServerOptions), the store opened (ServerStartup), then served.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>
#include <thread>

#include "AdminCommand.h"
#include "BackendHttpServer.h"
#include "ServerOptions.h"
#include "ServerStartup.h"
#include "StaticSite.h"
#include "log/Console.h"
#include "redis/BoardsHealer.h"
#include "redis/RedisLeaderboardStore.h"
#include "service/BackendService.h"

namespace {

// Room for every connection the options allow: the soft limit of open files raised as far as
// the hard one lets it. The reason when even that is too low.
std::optional<std::string> RaiseFileLimit(const Server::ServerConfig& config) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
    const rlim_t wanted =
        static_cast<rlim_t>(config.maxConnections) + 64 + static_cast<rlim_t>(config.threads) * 2;
    if (limit.rlim_cur >= wanted) return std::nullopt;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= wanted) return std::nullopt;
    return "--max-connections " + std::to_string(config.maxConnections) + " needs " + std::to_string(wanted) +
           " open files, and this process may have only " + std::to_string(limit.rlim_max) +
           " (raise it with ulimit -n or LimitNOFILE=)";
}

Server::BackendHttpServer::Options HttpOptions(const Server::ServerConfig& config) {
    using std::chrono::milliseconds;
    const auto ms = [](double seconds) { return milliseconds{static_cast<long long>(seconds * 1000)}; };
    Server::BackendHttpServer::Options options;
    options.threads = config.threads;
    options.ioThreads = config.ioThreads;
    options.sessionRate = config.sessionRate;
    options.sessionBurst = std::max(40.0, config.sessionRate * 4);
    options.addressRate = config.addressRate;
    options.addressBurst = std::max(400.0, config.addressRate * 2);
    options.trustedProxies = config.trustedProxies;
    options.drainTime = ms(config.drainSeconds);
    options.limits.headerTime = ms(config.headerSeconds);
    options.limits.bodyTime = ms(config.bodySeconds);
    options.limits.idleTime = ms(config.idleSeconds);
    options.limits.connections = static_cast<std::size_t>(config.maxConnections);
    options.limits.connectionsPerAddress = static_cast<std::size_t>(config.maxConnectionsPerAddress);
    options.limits.backlog = config.backlog;
    options.limits.requestsPerConnection = static_cast<std::size_t>(config.keepAliveRequests);
    return options;
}

// What /readyz says: the accounts store answers a lookup, and whether Redis holds the boards.
std::function<Server::Readiness()> ReadinessCheck(std::shared_ptr<Backend::BackendService> service,
                                                  std::shared_ptr<Stores::RedisLeaderboardStore> boards,
                                                  std::string redis) {
    return [service, boards, redis] {
        const auto outcome = service->GetAccountInfo(std::string(32, '0'), {});
        Server::Readiness readiness;
        readiness.ready =
            service->IsAvailable() &&
            (outcome.ok() || outcome.error.code != Backend::BackendErrorCode::ServiceUnavailable);
        if (readiness.ready && boards && !boards->Trusted())
            readiness.degraded = "the boards in Redis at " + redis +
                                 " are unavailable or not current; they are read from PostgreSQL";
        return readiness;
    };
}

// Listens first, so that a port in use is refused before any store is opened; then opens the
// store and serves. Exit 0 after a stop, 1 when it cannot start.
int StartAndServe(const Server::ServerConfig& config) {
    // SIGTERM and SIGINT are taken by one watcher thread; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::mutex logMutex;
    const auto printLine = [&logMutex](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    };
    Server::BackendHttpServer::Options options = HttpOptions(config);
    if (!config.quiet) options.log = printLine;
    options.jsonLog = config.logFormat == "json";
    if (!config.titles.empty()) options.boardsTitle = config.titles.front();
    // The game's web build, served by the same process as its boards.
    std::shared_ptr<Server::StaticSite> site;
    if (!config.web.empty()) {
        site = std::make_shared<Server::StaticSite>(config.web);
        if (const std::optional<std::string> problem = site->Problem()) {
            std::cerr << "racer-server: --web: " << *problem << "\n";
            return 1;
        }
        options.pages = [site](const Server::HttpRequest& request, Server::HttpResponse& response) {
            std::optional<Server::StaticAnswer> answer =
                site->Answer({request.method, request.Path(), request.Header("Accept-Encoding"),
                              request.Header("If-None-Match")});
            if (!answer) return false;
            response.status = answer->status;
            response.contentType = std::move(answer->contentType);
            response.body = std::move(answer->body);
            response.headers = std::move(answer->headers);
            return true;
        };
    }
    std::optional<Server::BackendHttpServer> server;
    int boundPort = 0;
    if (!config.rebuildBoards) {
        server.emplace(nullptr, options);
        const Server::HttpServer::Bound bound = server->Bind(config.host, config.port);
        if (!bound.error.empty()) {
            std::cerr << "racer-server: cannot listen: " << bound.error << "\n";
            return 1;
        }
        boundPort = bound.port;
    }
    std::string error;
    std::optional<Server::Started> started = Server::StartUp(config, error);
    if (!started) {
        std::cerr << "racer-server: " << error << "\n";
        return 1;
    }
    if (started->exitNow) return *started->exitNow;
    server->SetService(started->service);
    server->SetReadiness(ReadinessCheck(started->service, started->redisBoards, started->redis.Text()));
    const bool v6 = config.host.find(':') != std::string::npos;
    std::printf("racer-server: listening on http://%s%s%s:%d\n", v6 ? "[" : "", config.host.c_str(),
                v6 ? "]" : "", boundPort);
    std::fflush(stdout);
    // Its own thread: a rebuild never runs on a request's thread.
    std::unique_ptr<Stores::BoardsHealer> healer;
    if (started->redisBoards && config.healEvery > 0) {
        healer = std::make_unique<Stores::BoardsHealer>(started->redisBoards, Server::HealOptions(config),
                                                        printLine);
    }
    if (started->redisBoards)
        server->SetBoardsMetrics(
            [boards = started->redisBoards, truth = started->truth, healer = healer.get()] {
                Server::BoardsMetrics metrics;
                const auto check = boards->Check();
                metrics.trusted = check.state == Stores::RedisLeaderboardStore::CopyState::Current;
                metrics.reachable = check.state != Stores::RedisLeaderboardStore::CopyState::Unreachable;
                try {
                    metrics.generation = truth->RecentBoardsGeneration();
                } catch (const std::exception&) {
                    metrics.reachable = false;
                }
                if (healer) {
                    const Stores::BoardsHealer::Status status = healer->CurrentStatus();
                    metrics.rebuilding = status.rebuilding;
                    metrics.rebuilds = status.rebuilds;
                    metrics.rebuildFailures = status.failures;
                    metrics.lastRebuildEnd = status.lastRebuildEnd;
                    metrics.lastRebuildRows = status.lastRebuildRows;
                    metrics.lastRebuildSeconds = status.lastRebuildSeconds;
                }
                return std::optional<Server::BoardsMetrics>(metrics);
            });

    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->Stop();
    });
    server->Serve();
    healer.reset();
    pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if Serve ended by itself
    watcher.join();
    std::printf("racer-server: stopped\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "admin") {
        Engine::Console::SetStderrEnabled(true);
        return Server::RunAdmin(
            std::vector<std::string>(argv + 2, argv + argc),
            [](const char* name) -> const char* { return std::getenv(name); },
            [](const std::string& line) { std::fprintf(stdout, "%s\n", line.c_str()); },
            [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }
    const Server::CommandLine line = Server::ParseCommandLine(argc, argv);
    if (line.help) {
        std::fputs(Server::HelpText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("racer-server %s\n", RACER_VERSION);
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "racer-server: " << line.error << "\n";
        return 2;
    }
    if (auto refused = RaiseFileLimit(line.config)) {
        std::cerr << "racer-server: " << *refused << "\n";
        return 1;
    }
    Engine::Console::SetStderrEnabled(true);
    return StartAndServe(line.config);
}
