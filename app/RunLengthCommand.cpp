/*
 * Plays a batch of autopilot runs and prints one report about them. With one job the runs are
 * played in this process; with more, the session is checked first, then forked workers each play
 * their share and send the records back as text lines through a pipe. Both paths fill the same
 * list, which is put into session order before the report is made, so the order in which workers
 * deliver does not matter. Any worker failure drops the whole report instead of printing a partial
 * one.
 */
#include "RunLengthCommand.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "assets/AssetError.h"
#include "autopilot/RunBlocks.h"
#include "session/GameStartUp.h"

namespace Racer {

bool IsConfigFile(const std::string& name) {
    // The name must be longer than the suffix: "a.json" (6 characters) passes, while a bare
    // ".json" (5) does not and would become "Data/.json".
    return name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

std::string GameConfigSource(const std::string& name) {
    if (name.empty()) return "";
    return IsConfigFile(name) ? name : "Data/" + name;
}

using Tools::BlockRun;
using Tools::PlayRunBlocks;
using Tools::RunEnd;
using Tools::RunRecord;

namespace {

std::string ConfigPath(const RunLengthOptions& options) {
    return options.gameConfig.empty() ? std::string(Framework::GameStartUp::kStartConfigPath)
                                      : GameConfigSource(options.gameConfig);
}

Tools::RunSession SessionOf(const RunLengthOptions& options) {
    return {options.runs,
            {options.skill},
            options.seed,
            options.runTimeLimit,
            options.gameConfig.empty() ? std::string() : ConfigPath(options),
            options.assets};
}

// One record a line between a worker and the program: block, place in the block, seconds, score
// and end.
void WriteRecords(std::FILE* out, const std::vector<BlockRun>& records) {
    // Seventeen significant digits let a double survive the trip through text unchanged, so a
    // worker's seconds equal those of a run played in-process.
    for (const BlockRun& r : records)
        std::fprintf(out, "%d %d %.17g %d %d\n", r.block, r.index, r.record.seconds, r.record.score,
                     static_cast<int>(r.record.end));
}

bool ReadRecords(std::FILE* in, std::vector<BlockRun>& records) {
    BlockRun r;
    int end = 0;
    while (std::fscanf(in, "%d %d %lg %d %d", &r.block, &r.index, &r.record.seconds, &r.record.score, &end) ==
           5) {
        // The range is checked before the cast, so that no number outside the known run ends
        // becomes a RunEnd.
        if (end < 0 || end >= static_cast<int>(Tools::kRunEndKinds)) return false;
        r.record.end = static_cast<RunEnd>(end);
        records.push_back(r);
    }
    // A field that is not a number also ends the loop, but before the end of the stream, and so
    // gives false.
    return std::feof(in) != 0;
}

// The blocks shared out over `jobs` worker processes, each writing its runs into a pipe.
// False (with a message) when a worker failed.
bool PlayInWorkers(const RunLengthOptions& options, std::vector<BlockRun>& records) {
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Worker> workers;
    // No more workers than blocks: 8 jobs for 3 blocks start 3 workers.
    const int jobs = std::min(options.jobs, Tools::BlockCount(options.runs));
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int j = 0; j < jobs; ++j) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            int status = 0;
            try {
                std::FILE* out = fdopen(fds[1], "w");
                WriteRecords(out, PlayRunBlocks(SessionOf(options), j, jobs));
                status = std::fclose(out) == 0 ? 0 : 3;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "racer: a run worker stopped: %s\n", error.what());
                status = 3;
            }
            // Leaves without running the exit handlers or flushing the stdio buffers inherited
            // from the parent.
            std::_Exit(status);
        }
        // The parent must drop its write end, or reading would not reach end of file after the
        // worker exits.
        close(fds[1]);
        workers.push_back({pid, fds[0]});
    }
    bool ok = static_cast<int>(workers.size()) == jobs;
    if (!ok) std::fprintf(stderr, "racer: could not start %d run workers\n", jobs);
    // Each pipe is drained before its worker is waited for: a worker blocked on a full pipe could
    // not exit. Workers that did start are still read and reaped when others could not be started.
    for (const Worker& worker : workers) {
        std::FILE* in = fdopen(worker.fd, "r");
        if (!in || !ReadRecords(in, records)) ok = false;
        if (in) std::fclose(in);
        int status = 0;
        if (waitpid(worker.pid, &status, 0) != worker.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ok = false;
    }
    if (!ok) std::fprintf(stderr, "racer: a run worker failed; no report\n");
    return ok;
}

}  // namespace

int RunLengthCommand(const RunLengthOptions& options) {
    std::vector<BlockRun> records;
    try {
        if (options.jobs <= 1) {
            records = PlayRunBlocks(SessionOf(options), 0, 1);
        } else {
            // The data is checked once here, so that a rejection is reported like any start.
            Tools::CheckRunSession(SessionOf(options));
            if (!PlayInWorkers(options, records)) return 1;
        }
    } catch (const Engine::AssetError& error) {
        std::fprintf(stderr, "racer: the game data was rejected: %s\n", error.what());
        return 2;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "racer: %s\n", error.what());
        return 2;
    }
    const std::vector<RunRecord> runs = Tools::InSessionOrder(std::move(records));
    const auto report = Tools::RunLengthReport::Of(runs);
    const std::string path = ConfigPath(options);
    // Only the part after the last slash is printed. Without a slash, rfind gives npos, adding 1
    // wraps to 0, and the whole name is kept.
    std::printf("racer: autopilot %d runs, skill %.2f, seed %llu, %s\n%s\n", options.runs,
                static_cast<double>(options.skill), static_cast<unsigned long long>(options.seed),
                path.substr(path.rfind('/') + 1).c_str(), report.ToText().c_str());
    return 0;
}

}  // namespace Racer
