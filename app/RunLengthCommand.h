#pragma once
#include <cstdint>
#include <string>

#include "assets/AssetFolder.h"

namespace Racer {

// `racer --headless --autopilot --runs N --skill S --seed K [--game-config NAME] [--jobs J]`.
struct RunLengthOptions {
    int runs = 200;
    float skill = 1.0f;
    std::uint64_t seed = 1;
    float runTimeLimit = 300.0f;
    std::string gameConfig;  // a name under Data/ or a .json file, empty: the start-up configuration
    int jobs = 1;
    Engine::AssetFolder assets;  // the designer data the games are made of
};

// Whether --game-config names a configuration file (FILE.json) rather than an asset under Data/.
bool IsConfigFile(const std::string& name);
// What the game loads for --game-config: "Data/NAME", the file itself, or "" for none.
std::string GameConfigSource(const std::string& name);

// Plays the session's blocks of runs (in `jobs` worker processes when asked: the runs stay the
// same), prints the report on stdout and returns the exit status: 0; 1 when a worker failed; 2
// when the designer data is rejected.
int RunLengthCommand(const RunLengthOptions& options);

}  // namespace Racer
