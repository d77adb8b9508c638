// racer_game_frame ASSETS [FRAMES]: the time of one frame of the whole game with no drawing (the
// engine's tick of the racing scene, its physics, routines, tweens and UI model) while the
// autopilot plays from the menu, seeded, at the 60 Hz step. One program, built natively (bench/)
// and to WebAssembly for Node (app/web/), so scripts/web-bench.sh compares the two on the same
// frames. No Google Benchmark: it has no WebAssembly build here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: racer_game_frame ASSETS [FRAMES]\n");
        return 2;
    }
    // The game's log lines stay off the terminal: printing them is not the frame's work.
    Engine::Console::SetStderrEnabled(false);
    const int frames = argc > 2 ? std::max(100, std::atoi(argv[2])) : 3000;
    Engine::MemoryStore store;
    Racing::GameSetup setup;
    setup.assets = Engine::AssetFolder(argv[1]);
    Racing::Game game(store, setup);
    // No back end: its embedded form answers on a thread of its own, which a WebAssembly build
    // without threads cannot start, and the frame measured is the game's, not the service's.
    if (Framework::BackendController* backend = game.parts().backend)
        backend->openClient = []() -> std::shared_ptr<Framework::BackendClient> { return nullptr; };
    game.scene().random().Seed(1);
    if (!game.Start()) {
        std::fprintf(stderr, "racer_game_frame: the game did not start\n");
        return 1;
    }
    Tools::Autopilot pilot(game.scene(), Racing::Game::kFrameTime);
    pilot.KeepFrameTimes(false);
    for (int i = 0; i < 600; ++i) pilot.Step();  // the menu, the first run under way
    // The median of ten rounds: a round's mean frame, so a stray pause of the machine does not
    // decide the figure.
    std::vector<double> rounds;
    using Clock = std::chrono::steady_clock;
    for (int round = 0; round < 10; ++round) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < frames / 10; ++i) pilot.Step();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        rounds.push_back(seconds * 1e6 / (frames / 10));
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("game frame: %.1f us (median of 10 rounds of %d frames; fastest %.1f, slowest %.1f)\n",
                rounds[5], frames / 10, rounds.front(), rounds.back());
    return 0;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "racer_game_frame: %s\n", error.what());
        return 1;
    }
}
