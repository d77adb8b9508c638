#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetFolder.h"
#include "autopilot/AutopilotSkill.h"
#include "autopilot/RunLengthReport.h"

namespace Tools {

// A multi-run session of the autopilot on fresh player data.
struct RunSession {
    int runs = 200;
    AutopilotSkill skill;
    std::uint64_t seed = 1;
    float runTimeLimit = 300.0f;
    std::string configPath;      // a configuration asset such as "Data/GameConfig2"; empty: the start-up one
    Engine::AssetFolder assets;  // the designer data the games are made of
};

// The runs come in blocks of kRunsPerBlock, each played on a fresh game from the main menu with a
// seed of its own drawn from the session's seed and the block's number, so the runs depend on
// the session alone: any split of the blocks (over worker processes) gives the same runs.
inline constexpr int kRunsPerBlock = 10;
int BlockCount(int runs);
std::uint64_t BlockSeed(std::uint64_t seed, int block);

struct BlockRun {
    int block = 0;
    int index = 0;  // its place in the block
    RunRecord record;
};

// Plays the blocks `first`, `first + stride`, ... of the session, in order. Throws
// Engine::AssetError when the designer data is rejected and std::runtime_error when the game does
// not start.
std::vector<BlockRun> PlayRunBlocks(const RunSession& session, int first, int stride);

// Builds and starts one game of the session, to find rejected designer data before any run:
// throws as PlayRunBlocks does.
void CheckRunSession(const RunSession& session);

// The runs of one or more shares of the blocks in the session's order.
std::vector<RunRecord> InSessionOrder(std::vector<BlockRun> runs);

}  // namespace Tools
