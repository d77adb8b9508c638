// racer-load: players pushing scores and reading leaderboards through racer-server processes
// that it starts on loopback, on SQLite or on PostgreSQL with Redis. Seeds the players straight
// into the store, then times the requests, bounded by a count and a time; prints the requests
// per second and the median and 99th-percentile latency of each kind.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <hiredis/hiredis.h>

#include "Seeding.h"
#include "Workload.h"
#include "postgres/PostgresBackendStore.h"
#include "redis/RedisConnection.h"

namespace {

// A racer-server on a free loopback port; stopped with SIGTERM when the object goes, and with
// the load program when that one dies. Its output is kept all along (the healer's lines).
class Server {
public:
    Server(const std::string& program, std::vector<std::string> arguments) {
        int ends[2];
        if (pipe(ends) != 0) return;
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(ends[1], STDOUT_FILENO);
            dup2(ends[1], STDERR_FILENO);
            close(ends[0]);
            close(ends[1]);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(ends[1]);
        reader_ = std::thread([this, fd = ends[0]] { Read(fd); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return port_ != 0 || ended_; });
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    int port() const { return port_; }
    std::string output() {
        std::lock_guard lock(mutex_);
        return output_;
    }

private:
    void Read(int fd) {
        const std::string marker = "listening on http://127.0.0.1:";
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            std::lock_guard lock(mutex_);
            if (n <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(n));
            const auto at = output_.find(marker);
            if (port_ == 0 && at != std::string::npos && output_.find('\n', at) != std::string::npos)
                port_ = std::stoi(output_.substr(at + marker.size()));
            changed_.notify_all();
        }
        close(fd);
        ended_ = true;
        changed_.notify_all();
    }

    pid_t pid_ = -1;
    int port_ = 0;
    bool ended_ = false;
    std::string output_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread reader_;
};

std::string Beside(const char* self, const std::string& name) {
    std::error_code error;
    const auto here = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return (std::filesystem::path(self).parent_path() / name).string();
    return (here.parent_path() / name).string();
}

bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// After `after` of the timed part, flushes Redis as an outage would and moves the phase on; moves
// it on again once a server has rebuilt the copy (Redis's generation is back); the time between.
class BoardsFlush {
public:
    BoardsFlush(const std::string& boards, std::chrono::seconds after) {
        Stores::ParseRedisUrl(boards, address_);
        thread_ = std::thread([this, after] { Run(after); });
    }
    ~BoardsFlush() {
        stop_ = true;
        thread_.join();
    }
    const std::atomic<int>& phase() const { return phase_; }
    double outSeconds() const { return outSeconds_; }

private:
    void Run(std::chrono::seconds after) {
        const auto start = std::chrono::steady_clock::now();
        while (!stop_ && std::chrono::steady_clock::now() - start < after)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        if (stop_) return;
        try {
            Stores::RedisConnection redis(address_, std::chrono::milliseconds{5000});
            redis.Command({"FLUSHALL"});
            const auto flushed = std::chrono::steady_clock::now();
            phase_ = 1;
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds{10});
                if (redis.Command({"EXISTS", "racer:generation"})->integer == 1) {
                    outSeconds_ =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - flushed).count();
                    phase_ = 2;
                    return;
                }
            }
        } catch (const Stores::RedisUnavailable& failure) {
            std::fprintf(stderr, "racer-load: %s\n",
                         failure.what());  // the report says the boards never came back
        }
    }

    Stores::RedisAddress address_;
    std::atomic<int> phase_{0};
    std::atomic<bool> stop_{false};
    std::atomic<double> outSeconds_{-1};
    std::thread thread_;
};

void Print(const char* kind, const Load::Latencies& latencies) {
    std::printf("  %-9s %9lld answered %6lld failed %9.0f /s   p50 %7.2f ms   p99 %7.2f ms\n", kind,
                static_cast<long long>(latencies.count), static_cast<long long>(latencies.failed),
                latencies.perSecond, latencies.p50, latencies.p99);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"racer-load: pushes and leaderboard reads through racer-server processes on loopback"};
    std::string database, boards, serverProgram = Beside(argv[0], "racer-server"), sync = "full", label;
    Load::SeedPlan seed;
    Load::WorkloadPlan workload;
    int servers = 1;
    int serverThreads = 16;
    int seconds = 20;
    int flushAt = 0;
    std::vector<std::string> serverOptions;
    app.add_option("--db", database, "an empty store: sqlite:PATH (a new file) or postgres:URL")->required();
    app.add_option("--boards", boards, "Redis for the boards (with postgres:): redis://127.0.0.1:PORT");
    app.add_option("--players", seed.count, "players seeded")
        ->check(CLI::Range(1, 2000000))
        ->capture_default_str();
    app.add_option("--active", seed.active, "players that play in the timed part")
        ->check(CLI::Range(1, 200000))
        ->capture_default_str();
    app.add_option("--servers", servers, "racer-server processes")
        ->check(CLI::Range(1, 8))
        ->capture_default_str();
    app.add_option("--server-threads", serverThreads, "worker threads of each server")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--clients", workload.clients, "client threads")
        ->check(CLI::Range(1, 512))
        ->capture_default_str();
    app.add_option("--seconds", seconds, "the timed part's length")
        ->check(CLI::Range(1, 300))
        ->capture_default_str();
    app.add_option("--max-requests", workload.maxRequests, "the timed part's count of requests")
        ->check(CLI::Range(1, 100000000))
        ->capture_default_str();
    app.add_option("--push-share", workload.pushShare, "the share of pushes (the rest are reads)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // CLI11's range lets "nan" through: no comparison with it fails.
                double share = 0.0;
                const char* end = text.data() + text.size();
                const auto [stop, error] =
                    std::from_chars(text.data(), end, share, std::chars_format::general);
                const bool fine = !text.empty() && error == std::errc() && stop == end &&
                                  std::isfinite(share) && share >= 0.0 && share <= 1.0;
                return fine ? std::string() : "must be a number from 0 to 1, not \"" + text + "\"";
            },
            "SHARE"))
        ->capture_default_str();
    app.add_option("--sync", sync, "the servers' --sync")
        ->check(CLI::IsMember({"full", "normal"}))
        ->capture_default_str();
    app.add_option("--server-program", serverProgram, "the racer-server to start")->capture_default_str();
    app.add_option("--label", label, "a name for the run in its report line");
    app.add_option("--flush-boards-at", flushAt,
                   "flush Redis this many seconds into the timed part and report before, while and after "
                   "the servers rebuild the boards (with --boards)")
        ->check(CLI::Range(1, 300));
    app.add_option("--server-option", serverOptions, "an option passed on to every server (repeat)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --help
    } catch (const CLI::ParseError& error) {
        app.exit(error);  // prints the parser's message
        return 2;         // bad options: one exit code, as racer gives
    }
    seed.active = std::min(seed.active, seed.count);
    workload.duration = std::chrono::seconds{seconds};
    signal(SIGPIPE, SIG_IGN);

    const bool onPostgres = database.rfind("postgres:", 0) == 0;
    if (database.rfind("sqlite:", 0) == 0) {
        if (std::filesystem::exists(database.substr(7))) {
            std::cerr << "racer-load: " << database.substr(7) << " exists; give it a new file\n";
            return 2;
        }
    } else if (!onPostgres) {
        std::cerr << "racer-load: --db must be sqlite:PATH or postgres:URL\n";
        return 2;
    }
    if (!boards.empty()) {
        Stores::RedisAddress address;
        if (!onPostgres || !Stores::ParseRedisUrl(boards, address) || !IsLoopback(address.host)) {
            std::cerr << "racer-load: --boards must be redis://127.0.0.1:PORT, with --db postgres:URL\n";
            return 2;
        }
    }

    try {
        const auto seedStart = std::chrono::steady_clock::now();
        std::vector<Load::LoadPlayer> players = Load::Seed(database, seed);
        std::printf("seeded %lld players (%lld with sessions) in %.1f s\n",
                    static_cast<long long>(seed.count), static_cast<long long>(players.size()),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - seedStart).count());
        if (!boards.empty()) {
            const auto copyStart = std::chrono::steady_clock::now();
            const std::int64_t rows = Load::CopyBoardsToRedis(database, boards);
            std::printf("copied %lld board rows into Redis in %.1f s\n", static_cast<long long>(rows),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStart).count());
        }

        std::vector<std::unique_ptr<Server>> running;
        for (int i = 0; i < servers; ++i) {
            std::vector<std::string> arguments = {"--db", database, "--listen", "127.0.0.1:0", "--quiet",
                                                  "--sync", sync, "--threads", std::to_string(serverThreads),
                                                  // one address sends everything here
                                                  "--address-rate", "10000000", "--session-rate", "1000000"};
            if (!boards.empty()) arguments.insert(arguments.end(), {"--boards", boards});
            arguments.insert(arguments.end(), serverOptions.begin(), serverOptions.end());
            running.push_back(std::make_unique<Server>(serverProgram, arguments));
            if (running.back()->port() == 0) {
                std::cerr << "racer-load: " << serverProgram << " did not start:\n"
                          << running.back()->output();
                return 1;
            }
            workload.serverPorts.push_back(running.back()->port());
        }
        std::unique_ptr<BoardsFlush> flush;
        if (flushAt > 0 && !boards.empty()) {
            flush = std::make_unique<BoardsFlush>(boards, std::chrono::seconds{flushAt});
            workload.phase = &flush->phase();
            workload.phases = 3;
        }
        const Load::WorkloadReport report = Load::RunWorkload(workload, std::move(players));
        std::printf("%s%s%lld players, %d server%s, %d clients, %.1f s:\n", label.c_str(),
                    label.empty() ? "" : ": ", static_cast<long long>(seed.count), servers,
                    servers == 1 ? "" : "s", workload.clients, report.seconds);
        Print("pushes", report.pushes);
        Print("top ten", report.topTen);
        Print("around", report.around);
        if (flush) {
            const double out = flush->outSeconds();
            flush.reset();
            const char* const names[] = {"before the flush", "while the boards are rebuilt",
                                         "after the rebuild"};
            for (std::size_t i = 0; i < report.phases.size(); ++i) {
                std::printf("%s, %.1f s:\n", names[i], report.phases[i].seconds);
                Print("pushes", report.phases[i].pushes);
                Print("top ten", report.phases[i].topTen);
                Print("around", report.phases[i].around);
            }
            if (out >= 0)
                std::printf("the boards were out of Redis for %.1f s after the flush\n", out);
            else
                std::printf("the boards were not back in Redis when the run ended\n");
            for (auto& server : running) {
                const std::string output = server->output();
                for (std::size_t at = output.find("racer-server: "); at != std::string::npos;
                     at = output.find("racer-server: ", at + 1)) {
                    const std::string line = output.substr(at, output.find('\n', at) - at);
                    if (line.find("board") != std::string::npos) std::printf("  %s\n", line.c_str());
                }
            }
        }
        return report.pushes.failed + report.topTen.failed + report.around.failed == 0 ? 0 : 1;
    } catch (const std::exception& failure) {
        std::cerr << "racer-load: " << Stores::WithoutPassword(failure.what()) << "\n";
        return 1;
    }
}
