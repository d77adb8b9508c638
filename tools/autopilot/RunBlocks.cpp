/*
 * Plays a session's runs in blocks, each on a newly built game with its own derived seed.
 * PlayRunBlocks walks one share of the block numbers and tags each record with its block and
 * index; InSessionOrder merges several shares back by these tags. Nothing here is carried from one
 * block to the next, so the shares can be played apart and in any order.
 */
#include "autopilot/RunBlocks.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "autopilot/Autopilot.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"

namespace Tools {

namespace {

// A started game on fresh player data in memory, playing the session's configuration.
struct FreshGame {
    // Declared before the game, which is built on it, so it is also destroyed after it.
    Engine::MemoryStore store;
    Racing::Game game;

    explicit FreshGame(const RunSession& session) : game(store, {.assets = session.assets}) {
        if (!game.Start())
            throw std::runtime_error("the game did not start: " + game.startUp().StartUpError());
        if (!session.configPath.empty()) game.UseGameConfig(session.configPath);
    }
};

}  // namespace

int BlockCount(int runs) {
    // Rounds up: 25 runs give (25 + 9) / 10 = 3 blocks, and a negative count gives 0.
    return (std::max(runs, 0) + kRunsPerBlock - 1) / kRunsPerBlock;
}

std::uint64_t BlockSeed(std::uint64_t seed, int block) {
    // SplitMix64 of the pair: neighbouring seeds give unrelated blocks.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(block) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<BlockRun> PlayRunBlocks(const RunSession& session, int first, int stride) {
    std::vector<BlockRun> played;
    const int blocks = BlockCount(session.runs);
    for (int block = std::max(first, 0); block < blocks; block += std::max(stride, 1)) {
        // The last block takes the rest: with 25 runs, block 2 plays min(10, 25 - 20) = 5.
        const int runs = std::min(kRunsPerBlock, session.runs - block * kRunsPerBlock);
        FreshGame fresh(session);
        const std::vector<RunRecord> records = PlayAutopilotRuns(
            fresh.game.scene(), runs, session.skill, BlockSeed(session.seed, block), session.runTimeLimit);
        for (std::size_t i = 0; i < records.size(); ++i)
            played.push_back(BlockRun{block, static_cast<int>(i), records[i]});
    }
    return played;
}

void CheckRunSession(const RunSession& session) {
    const FreshGame check(session);
}

std::vector<RunRecord> InSessionOrder(std::vector<BlockRun> runs) {
    std::sort(runs.begin(), runs.end(), [](const BlockRun& a, const BlockRun& b) {
        return std::tie(a.block, a.index) < std::tie(b.block, b.index);
    });
    std::vector<RunRecord> records;
    records.reserve(runs.size());
    for (const BlockRun& run : runs) records.push_back(run.record);
    return records;
}

}  // namespace Tools
