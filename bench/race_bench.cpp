// The racing game played by the autopilot on the whole scene, headless:
//   BM_AutopilotTenMinutes   ten minutes of game time at 60 frames per second after a warm-up:
//                            frame time median, 99th percentile and worst; heap allocations per
//                            frame, and frames of a moving run that allocate (the target is 0);
//                            peak resident memory
//   BM_FrameWithTrafficGroups/N   one frame of a run that keeps N traffic groups on the road
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "autopilot/Autopilot.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "tuning/ScreensTuning.h"

namespace {

using Racing::RacingCoreGame;
using Tools::Autopilot;

constexpr float kFrame = 1.0f / 60.0f;

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

// The game on a memory store, quiet, with the autopilot at the wheel.
struct PilotedGame {
    Engine::MemoryStore store;
    Racing::Game game{store, {.debugTools = Tools::TuningPanelTools()}};
    std::unique_ptr<Autopilot> pilot;
    RacingCoreGame* run = nullptr;

    explicit PilotedGame(int trafficGroups = 0) {
        Engine::Console::SetStderrEnabled(false);
        game.scene().random().Seed(1);
        game.Start();
        run = game.parts().racing.coreGame;
        if (run && trafficGroups > 0) run->numberOfStartingNPCGroups = trafficGroups;
        pilot = std::make_unique<Autopilot>(game.scene(), kFrame);
        pilot->KeepFrameTimes(false);
    }
    ~PilotedGame() { Engine::Console::SetStderrEnabled(true); }

    // Plays until the run is on the road and moving, then a while longer: pools, reserved
    // storage and the sectors' templates have all been used once.
    void WarmUp(float seconds) {
        for (int i = 0; i < 60 * 30 && !(run && run->object().activeSelf() && !run->isGamePaused); ++i)
            pilot->Step();
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) pilot->Step();
    }
};

void BM_AutopilotTenMinutes(benchmark::State& state) {
    constexpr int kFrames = 10 * 60 * 60;
    for (auto _ : state) {
        PilotedGame piloted;
        piloted.WarmUp(60.0f);
        std::vector<double> frameMs;
        frameMs.reserve(kFrames);
        std::uint64_t allocations = 0;
        std::uint64_t framesWithAllocations = 0;
        std::uint64_t worstAllocations = 0;
        // The runs end now and then: the fail window, the stored results and the restart may
        // allocate; a frame of a run that is moving must not.
        std::uint64_t runningFramesWithAllocations = 0;
        const auto running = [&] {
            return piloted.run && piloted.run->object().activeSelf() && !piloted.run->isGamePaused;
        };
        for (int i = 0; i < kFrames; ++i) {
            const bool wasRunning = running();
            const Bench::AllocationScope scope;
            piloted.pilot->Step();
            const std::uint64_t count = scope.Count();
            allocations += count;
            framesWithAllocations += count > 0 ? 1 : 0;
            runningFramesWithAllocations += count > 0 && wasRunning && running() ? 1 : 0;
            worstAllocations = std::max(worstAllocations, count);
            frameMs.push_back(piloted.pilot->LastFrameMs());
        }
        const auto summary = piloted.pilot->Summary();
        state.counters["frame_ms_median"] = Percentile(frameMs, 0.5);
        state.counters["frame_ms_p99"] = Percentile(frameMs, 0.99);
        state.counters["frame_ms_worst"] = *std::max_element(frameMs.begin(), frameMs.end());
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
        state.counters["frames_with_allocs"] = static_cast<double>(framesWithAllocations);
        state.counters["running_frames_with_allocs"] = static_cast<double>(runningFramesWithAllocations);
        state.counters["allocs_worst_frame"] = static_cast<double>(worstAllocations);
        state.counters["peak_rss_mb"] = PeakResidentMegabytes();
        state.counters["runs"] = summary.runs;
        state.counters["crashes"] = summary.crashes;
        state.counters["best_score"] = summary.bestScore;
    }
}
BENCHMARK(BM_AutopilotTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FrameWithTrafficGroups(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    PilotedGame piloted(groups);
    piloted.WarmUp(10.0f);
    double onRoad = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        piloted.pilot->Step();
        onRoad += static_cast<double>(piloted.run->Road().Groups().size());
        ++frames;
    }
    state.counters["groups_on_road"] = frames > 0 ? onRoad / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_FrameWithTrafficGroups)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(50)
    ->Iterations(3600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
