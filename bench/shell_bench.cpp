// The game shell: start-up of the real scene, an idle frame at the main menu and an append to a
// full debug log. Reports time and heap allocations (the target per idle frame and per log
// line is zero).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "core/Scene.h"
#include "debug/BoundedLog.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "tuning/ScreensTuning.h"

namespace {

// Building the whole scene, loading the designer data and running the start-up frame.
void BM_GameStartUp(benchmark::State& state) {
    Engine::Console::SetStderrEnabled(false);
    for (auto _ : state) {
        Engine::MemoryStore store;
        Racing::Game game(store, {.debugTools = Racing::TuningPanelTools()});
        benchmark::DoNotOptimize(game.Start());
    }
}
BENCHMARK(BM_GameStartUp)->Unit(benchmark::kMillisecond);

// One frame at the main menu once it has played in: the menu, the music and the idle scene.
void BM_MainMenuFrame(benchmark::State& state) {
    Engine::Console::SetStderrEnabled(false);
    Engine::MemoryStore store;
    Racing::Game game(store, {.debugTools = Racing::TuningPanelTools()});
    game.Start();
    game.RunSeconds(3.0f);
    std::uint64_t frames = 0;
    const Bench::AllocationScope allocations;
    for (auto _ : state) {
        game.scene().Tick(Racing::Game::kFrameTime);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(frames));
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

// A line appended to a log that already holds its 1,000 lines, as in a long session.
void BM_FullDebugLogAppend(benchmark::State& state) {
    Framework::BoundedLog log(1000);
    for (int i = 0; i < 2000; ++i) log.Append({std::to_string(i), ". ", "RIGHT INPUT"});
    std::uint64_t lines = 0;
    const Bench::AllocationScope allocations;
    for (auto _ : state) {
        log.Append({"0", ". ", "LEFT INPUT"});
        ++lines;
    }
    state.counters["allocs_per_line"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(lines));
    state.counters["text_bytes"] = benchmark::Counter(static_cast<double>(log.Text().size()));
}
BENCHMARK(BM_FullDebugLogAppend);

}  // namespace
