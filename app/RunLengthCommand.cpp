#include "RunLengthCommand.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "assets/AssetError.h"
#include "autopilot/Autopilot.h"
#include "scene/Game.h"
#include "session/GameController.h"
#include "store/MemoryStore.h"

namespace Racer {

using Vantorel::Debug::RunEnd;
using Vantorel::Debug::RunRecord;

namespace {

int BlockCount(int runs) {
    return (std::max(runs, 0) + kRunsPerBlock - 1) / kRunsPerBlock;
}

std::string ConfigPath(const RunLengthOptions& options) {
    return options.gameConfig.empty() ? std::string(Vantorel::Common::GameController::kStartConfigPath)
                                      : "Data/" + options.gameConfig;
}

// A started game on fresh player data in memory, playing the session's configuration.
struct FreshGame {
    Engine::MemoryStore store;
    Vantorel::Scenes::Game game{store};

    explicit FreshGame(const RunLengthOptions& options) {
        if (!game.Start())
            throw std::runtime_error("the game did not start: " + game.controller().StartUpError());
        if (!options.gameConfig.empty())
            game.controller().ChangeActiveGameConfig(&game.data().Config(ConfigPath(options)));
    }
};

// One record a line between a worker and the program: block, place in the block, seconds, score
// and end.
struct BlockRecord {
    int block = 0;
    int index = 0;
    RunRecord record;
};

void WriteRecords(std::FILE* out, const std::vector<BlockRecord>& records) {
    for (const BlockRecord& r : records)
        std::fprintf(out, "%d %d %.17g %d %d\n", r.block, r.index, r.record.seconds, r.record.score,
                     static_cast<int>(r.record.end));
}

bool ReadRecords(std::FILE* in, std::vector<BlockRecord>& records) {
    BlockRecord r;
    int end = 0;
    while (std::fscanf(in, "%d %d %lg %d %d", &r.block, &r.index, &r.record.seconds, &r.record.score, &end) ==
           5) {
        if (end < 0 || end >= static_cast<int>(Vantorel::Debug::kRunEndKinds)) return false;
        r.record.end = static_cast<RunEnd>(end);
        records.push_back(r);
    }
    return std::feof(in) != 0;
}

std::vector<BlockRecord> PlayBlocks(const RunLengthOptions& options, int first, int stride) {
    std::vector<BlockRecord> played;
    const int blocks = BlockCount(options.runs);
    for (int block = first; block < blocks; block += std::max(stride, 1)) {
        const int runs = std::min(kRunsPerBlock, options.runs - block * kRunsPerBlock);
        FreshGame fresh(options);
        const std::vector<RunRecord> records = Vantorel::Debug::PlayAutopilotRuns(
            fresh.game.scene(), runs, {options.skill}, BlockSeed(options.seed, block), options.runTimeLimit);
        for (std::size_t i = 0; i < records.size(); ++i)
            played.push_back(BlockRecord{block, static_cast<int>(i), records[i]});
    }
    return played;
}

// The blocks shared out over `jobs` worker processes, each writing its runs into a pipe.
// False (with a message) when a worker failed.
bool PlayInWorkers(const RunLengthOptions& options, std::vector<BlockRecord>& records) {
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Worker> workers;
    const int jobs = std::min(options.jobs, BlockCount(options.runs));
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
                WriteRecords(out, PlayBlocks(options, j, jobs));
                status = std::fclose(out) == 0 ? 0 : 3;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "racer: a run worker stopped: %s\n", error.what());
                status = 3;
            }
            std::_Exit(status);
        }
        close(fds[1]);
        workers.push_back({pid, fds[0]});
    }
    bool ok = static_cast<int>(workers.size()) == jobs;
    if (!ok) std::fprintf(stderr, "racer: could not start %d run workers\n", jobs);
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

std::uint64_t BlockSeed(std::uint64_t seed, int block) {
    // SplitMix64 of the pair: neighbouring seeds give unrelated blocks.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(block) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<RunRecord> PlayRunBlocks(const RunLengthOptions& options, int first, int stride) {
    std::vector<RunRecord> runs;
    for (const BlockRecord& r : PlayBlocks(options, first, stride)) runs.push_back(r.record);
    return runs;
}

int RunLengthCommand(const RunLengthOptions& options) {
    std::vector<BlockRecord> records;
    try {
        if (options.jobs <= 1) {
            records = PlayBlocks(options, 0, 1);
        } else {
            // The data is checked once here, so that a rejection is reported like any start.
            { FreshGame check(options); }
            if (!PlayInWorkers(options, records)) return 1;
        }
    } catch (const Engine::AssetError& error) {
        std::fprintf(stderr, "racer: the game data was rejected: %s\n", error.what());
        return 2;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "racer: %s\n", error.what());
        return 2;
    }
    std::sort(records.begin(), records.end(), [](const BlockRecord& a, const BlockRecord& b) {
        return std::tie(a.block, a.index) < std::tie(b.block, b.index);
    });
    std::vector<RunRecord> runs;
    runs.reserve(records.size());
    for (const BlockRecord& r : records) runs.push_back(r.record);
    const auto report = Vantorel::Debug::RunLengthReport::Of(runs);
    const std::string path = ConfigPath(options);
    std::printf("racer: autopilot %d runs, skill %.2f, seed %llu, %s\n%s\n", options.runs,
                static_cast<double>(options.skill), static_cast<unsigned long long>(options.seed),
                path.substr(path.rfind('/') + 1).c_str(), report.ToText().c_str());
    return 0;
}

}  // namespace Racer
