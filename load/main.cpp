// racer-load: players pushing scores and reading leaderboards through racer-server processes
// that it starts on loopback, on SQLite or on PostgreSQL with Redis. Seeds the players straight
// into the store, then times the requests, bounded by a count and a time; prints the requests
// per second and the median and 99th-percentile latency of each kind.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <hiredis/hiredis.h>

#include "Seeding.h"
#include "Workload.h"
#include "postgres/PostgresBackendStore.h"
#include "redis/RedisConnection.h"
#include "support/ServerProcess.h"

namespace {

// Looks next to the running program itself, whatever the working directory. If /proc cannot be
// read it falls back to the folder in argv[0]; a bare "racer-load" there gives just the plain
// name, relative to the working directory.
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
        // The result is not looked at because ParseOptions has already parsed the same address.
        // The thread starts after this, as Run reads address_.
        Stores::ParseRedisUrl(boards, address_);
        thread_ = std::thread([this, after] { Run(after); });
    }
    // Ends the thread whichever loop it is in; both look at stop_ between sleeps of 10 ms. The
    // join has to finish before the members it uses are gone.
    ~BoardsFlush() {
        stop_ = true;
        thread_.join();
    }
    const std::atomic<int>& phase() const { return phase_; }
    double outSeconds() const { return outSeconds_; }

private:
    // The phase goes from 0 to 1 at the flush and to 2 when the key is back. RedisUnavailable ends
    // the thread with the phase where it stood and outSeconds_ at -1.
    void Run(std::chrono::seconds after) {
        const auto start = std::chrono::steady_clock::now();
        // Short sleeps instead of one long one, so that the destructor does not have to wait out
        // the full delay.
        while (!stop_ && std::chrono::steady_clock::now() - start < after)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        if (stop_) return;
        try {
            Stores::RedisConnection redis(address_, std::chrono::milliseconds{5000});
            redis.Command({"FLUSHALL"});
            // Taken once FLUSHALL has been answered, so the measured time leaves out the flush
            // command itself. The polling below adds about 10 ms of uncertainty.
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
    // -1 means the boards have not come back; Run's report tells the two endings apart by the
    // sign.
    std::atomic<double> outSeconds_{-1};
    std::thread thread_;
};

// Fixed column widths line up the rows of the three kinds. The casts match %lld whichever type
// std::int64_t is on the platform.
void Print(const char* kind, const Load::Latencies& latencies) {
    std::printf("  %-9s %9lld answered %6lld failed %9.0f /s   p50 %7.2f ms   p99 %7.2f ms\n", kind,
                static_cast<long long>(latencies.count), static_cast<long long>(latencies.failed),
                latencies.perSecond, latencies.p50, latencies.p99);
}

// What the command line asks for.
struct Options {
    // Kept whole with its prefix, since both Load::Seed and the servers' --db take it in that
    // form.
    std::string database;
    std::string boards;
    std::string serverProgram;
    // Applies to the servers only; the seeding chooses its own settings and does not read this.
    std::string sync = "full";
    std::string label;
    // The command line sets only the two counts here; the title and the random seed keep
    // SeedPlan's defaults.
    Load::SeedPlan seed;
    Load::WorkloadPlan workload;
    int servers = 1;
    int serverThreads = 0;  // 0: as many as the clients each server serves, at least 16
    int seconds = 20;
    // 0 means no flush. The option's range starts at 1, so 0 comes only from leaving the option
    // out.
    int flushAt = 0;
    std::vector<std::string> serverOptions;
};

// The options, checked; or the exit status when the program ends here (0 after --help, 2 for
// bad options, with the message printed).
std::optional<Options> ParseOptions(int argc, char** argv, int& exitStatus) {
    CLI::App app{"racer-load: pushes and leaderboard reads through racer-server processes on loopback"};
    Options o;
    o.serverProgram = Beside(argv[0], "racer-server");
    app.add_option("--db", o.database, "an empty store: sqlite:PATH (a new file) or postgres:URL")
        ->required();
    app.add_option("--boards", o.boards, "Redis for the boards (with postgres:): redis://127.0.0.1:PORT");
    app.add_option("--players", o.seed.count, "players seeded")
        ->check(CLI::Range(1, 2000000))
        ->capture_default_str();
    app.add_option("--active", o.seed.active, "players that play in the timed part")
        ->check(CLI::Range(1, 200000))
        ->capture_default_str();
    app.add_option("--servers", o.servers, "racer-server processes")
        ->check(CLI::Range(1, 8))
        ->capture_default_str();
    app.add_option("--server-threads", o.serverThreads,
                   "worker threads of each server (0: one for each client it serves, at least 16)")
        ->check(CLI::Range(0, 256))
        ->capture_default_str();
    app.add_option("--clients", o.workload.clients, "client threads")
        ->check(CLI::Range(1, 512))
        ->capture_default_str();
    app.add_option("--seconds", o.seconds, "the timed part's length")
        ->check(CLI::Range(1, 300))
        ->capture_default_str();
    app.add_option("--max-requests", o.workload.maxRequests, "the timed part's count of requests")
        ->check(CLI::Range(1, 100000000))
        ->capture_default_str();
    app.add_option("--push-share", o.workload.pushShare, "the share of pushes (the rest are reads)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // CLI11's range lets "nan" through: no comparison with it fails.
                double share = 0.0;
                const char* end = text.data() + text.size();
                // from_chars ignores the locale and stops at the first character it cannot use.
                // Comparing stop with end refuses trailing text: "0.5" passes, while "0.5x" stops
                // before the x and is refused.
                const auto [stop, error] =
                    std::from_chars(text.data(), end, share, std::chars_format::general);
                const bool fine = !text.empty() && error == std::errc() && stop == end &&
                                  std::isfinite(share) && share >= 0.0 && share <= 1.0;
                // For CLI11 an empty string means the value is accepted; anything else is the
                // error message.
                return fine ? std::string() : "must be a number from 0 to 1, not \"" + text + "\"";
            },
            "SHARE"))
        ->capture_default_str();
    app.add_option("--sync", o.sync, "the servers' --sync")
        ->check(CLI::IsMember({"full", "normal"}))
        ->capture_default_str();
    app.add_option("--server-program", o.serverProgram, "the racer-server to start")->capture_default_str();
    app.add_option("--label", o.label, "a name for the run in its report line");
    app.add_option("--flush-boards-at", o.flushAt,
                   "flush Redis this many seconds into the timed part and report before, while and after "
                   "the servers rebuild the boards (with --boards)")
        ->check(CLI::Range(1, 300));
    app.add_option("--server-option", o.serverOptions, "an option passed on to every server (repeat)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // Success derives from ParseError in CLI11, so its handler has to come first, or --help
        // would end as a bad option.
        exitStatus = app.exit(done);  // --help
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        app.exit(error);  // prints the parser's message
        exitStatus = 2;   // bad options: one exit code, as racer gives
        return std::nullopt;
    }
    // With --players 500 and the default of 10000 active players, this leaves 500.
    o.seed.active = std::min(o.seed.active, o.seed.count);
    // A client waits for each answer, so a server with fewer threads than clients holds requests
    // back that PostgreSQL could have taken in the same commit.
    if (o.serverThreads == 0)
        o.serverThreads = std::max(16, (o.workload.clients + o.servers - 1) / o.servers);
    o.workload.duration = std::chrono::seconds{o.seconds};

    const bool onPostgres = o.database.rfind("postgres:", 0) == 0;
    // Set ahead of the checks, so each early return below reports bad options; it goes back to 0
    // once they have passed.
    exitStatus = 2;
    if (o.database.rfind("sqlite:", 0) == 0) {
        // 7 is the length of "sqlite:". An existing file is refused because the seeded rows would
        // mix with what it already holds.
        if (std::filesystem::exists(o.database.substr(7))) {
            std::cerr << "racer-load: " << o.database.substr(7) << " exists; give it a new file\n";
            return std::nullopt;
        }
    } else if (!onPostgres) {
        std::cerr << "racer-load: --db must be sqlite:PATH or postgres:URL\n";
        return std::nullopt;
    }
    if (!o.boards.empty()) {
        Stores::RedisAddress address;
        // The order matters: address.host is filled in by ParseRedisUrl, so the loopback test may
        // only run after it has succeeded.
        if (!onPostgres || !Stores::ParseRedisUrl(o.boards, address) || !IsLoopback(address.host)) {
            std::cerr << "racer-load: --boards must be redis://127.0.0.1:PORT, with --db postgres:URL\n";
            return std::nullopt;
        }
    }
    exitStatus = 0;
    return o;
}

using Servers = std::vector<std::unique_ptr<TestSupport::ServerProcess>>;

// Seeds the players (and copies the boards into Redis), then starts the servers and hands their
// ports to the workload; none when a server did not start (its output printed).
std::optional<Servers> StartUp(Options& o, std::vector<Load::LoadPlayer>& players) {
    const auto seedStart = std::chrono::steady_clock::now();
    // Seeding and copying finish before the first server starts, so the servers open a store that
    // is already full and the timed part includes none of this work.
    players = Load::Seed(o.database, o.seed);
    std::printf("seeded %lld players (%lld with sessions) in %.1f s\n", static_cast<long long>(o.seed.count),
                static_cast<long long>(players.size()),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - seedStart).count());
    if (!o.boards.empty()) {
        const auto copyStart = std::chrono::steady_clock::now();
        const std::int64_t rows = Load::CopyBoardsToRedis(o.database, o.boards);
        std::printf("copied %lld board rows into Redis in %.1f s\n", static_cast<long long>(rows),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStart).count());
    }
    Servers running;
    for (int i = 0; i < o.servers; ++i) {
        // Port 0 lets the system pick a free port, so several servers can run side by side; the
        // real one is read from port() below. The high rate limits keep this single sender from
        // being throttled.
        std::vector<std::string> arguments = {"--db", o.database, "--listen", "127.0.0.1:0", "--quiet",
                                              "--sync", o.sync, "--threads", std::to_string(o.serverThreads),
                                              // one address sends everything here
                                              "--address-rate", "10000000", "--session-rate", "1000000"};
        if (!o.boards.empty()) arguments.insert(arguments.end(), {"--boards", o.boards});
        arguments.insert(arguments.end(), o.serverOptions.begin(), o.serverOptions.end());
        running.push_back(std::make_unique<TestSupport::ServerProcess>(o.serverProgram, arguments));
        if (!running.back()->Running()) {
            std::cerr << "racer-load: " << o.serverProgram << " did not start:\n" << running.back()->Output();
            // Returning here also destroys the ServerProcess objects already in the list.
            return std::nullopt;
        }
        o.workload.serverPorts.push_back(running.back()->port());
    }
    return running;
}

// The timed part and its report; the exit status (1 when any request failed).
int Run(Options& o, std::vector<Load::LoadPlayer> players, Servers& running) {
    std::unique_ptr<BoardsFlush> flush;
    // The servers use Redis only when boards are given, so the flush is left out without them.
    if (o.flushAt > 0 && !o.boards.empty()) {
        flush = std::make_unique<BoardsFlush>(o.boards, std::chrono::seconds{o.flushAt});
        // The workload reads the phase through this pointer, so flush has to stay alive until
        // RunWorkload returns. Three phases match the values 0, 1 and 2 that BoardsFlush sets.
        o.workload.phase = &flush->phase();
        o.workload.phases = 3;
    }
    const Load::WorkloadReport report = Load::RunWorkload(o.workload, std::move(players));
    std::printf("%s%s%lld players, %d server%s, %d clients, %.1f s:\n", o.label.c_str(),
                o.label.empty() ? "" : ": ", static_cast<long long>(o.seed.count), o.servers,
                o.servers == 1 ? "" : "s", o.workload.clients, report.seconds);
    Print("pushes", report.pushes);
    Print("top ten", report.topTen);
    Print("around", report.around);
    if (flush) {
        // Read before the reset, which destroys the object; the reset also stops and joins the
        // thread if it is still waiting for the boards.
        const double out = flush->outSeconds();
        flush.reset();
        // One name for each phase, in order; a change to the number of phases above needs a
        // matching change here.
        const char* const names[] = {"before the flush", "while the boards are rebuilt", "after the rebuild"};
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
        // Picks out of each server's output the messages that mention the boards, so the report
        // shows what the servers said about the outage.
        for (auto& server : running) {
            const std::string output = server->Output();
            for (std::size_t at = output.find("racer-server: "); at != std::string::npos;
                 at = output.find("racer-server: ", at + 1)) {
                // If the last line has no newline, find returns npos and the length becomes huge;
                // substr then cuts it to the end of the output.
                const std::string line = output.substr(at, output.find('\n', at) - at);
                if (line.find("board") != std::string::npos) std::printf("  %s\n", line.c_str());
            }
        }
    }
    // The overall totals decide, so failures during a flush also give status 1.
    return report.pushes.failed + report.topTen.failed + report.around.failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int exitStatus = 0;
    std::optional<Options> options = ParseOptions(argc, argv, exitStatus);
    if (!options) return exitStatus;
    // Without this, writing to a connection that a server has closed would kill the whole program;
    // now the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);
    try {
        std::vector<Load::LoadPlayer> players;
        // Fills players as well, which is why they are declared first and moved into Run
        // afterwards. The servers belong to this block and stay up until Run has returned its
        // status.
        std::optional<Servers> running = StartUp(*options, players);
        if (!running) return 1;
        return Run(*options, std::move(players), *running);
    } catch (const std::exception& failure) {
        // An error text can carry the postgres: URL, so any password is taken out before it is
        // printed.
        std::cerr << "racer-load: " << Stores::WithoutPassword(failure.what()) << "\n";
        return 1;
    }
}
