#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "autopilot/RunLengthReport.h"

namespace Racer {

// `racer --headless --autopilot --runs N --skill S --seed K [--game-config NAME] [--jobs J]`.
struct RunLengthOptions {
    int runs = 200;
    float skill = 1.0f;
    std::uint64_t seed = 1;
    float runTimeLimit = 300.0f;
    std::string gameConfig;  // a name under Data/, empty: the start-up configuration
    int jobs = 1;
};

// The runs come in blocks of kRunsPerBlock, each played on a fresh game from the main menu with
// a seed of its own drawn from the session's seed, so the runs (and the report) depend on the
// seed, the skill, the limit and the configuration only: `jobs` worker processes share the
// blocks and change nothing but the wall time.
inline constexpr int kRunsPerBlock = 10;
std::uint64_t BlockSeed(std::uint64_t seed, int block);

// Plays the blocks `first`, `first + stride`, ... of the session, in order. Throws
// Engine::AssetError when the designer data is rejected.
std::vector<Vantorel::Debug::RunRecord> PlayRunBlocks(const RunLengthOptions& options, int first, int stride);

// Plays the session (in `jobs` processes when asked), prints the report on stdout and returns
// the exit status: 0, or 2 when the designer data is rejected.
int RunLengthCommand(const RunLengthOptions& options);

}  // namespace Racer
