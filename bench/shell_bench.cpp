// The game shell: start-up of the real scene, an idle frame at the main menu and an append to a
// full debug log. Reports time and heap allocations (the target per idle frame and per log
// line is zero). Also a save, and the opening of the save, while another program holds the file
// (the target: no wait for it, well under a frame's 16 ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "core/Scene.h"
#include "debug/BoundedLog.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "store/PlayerStore.h"
#include "tuning/ScreensTuning.h"

namespace {

// Building the whole scene, loading the designer data and running the start-up frame.
void BM_GameStartUp(benchmark::State& state) {
    Engine::Console::SetStderrEnabled(false);
    for (auto _ : state) {
        Engine::MemoryStore store;
        Racing::Game game(store, {.debugTools = Tools::TuningPanelTools()});
        benchmark::DoNotOptimize(game.Start());
    }
}
BENCHMARK(BM_GameStartUp)->Unit(benchmark::kMillisecond);

// A save folder whose file another program holds with SQLite's write lock (exclusive: readers
// are kept out too) for the object's life.
class HeldSave {
public:
    explicit HeldSave(bool exclusive) {
        char pattern[] = "/tmp/racer-bench-save-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        Engine::OpenPlayerStore(folder_)->SetInt("CoinCount", 5);
        sqlite3_open(Engine::PlayerStoreFile(folder_).c_str(), &other_);
        sqlite3_exec(other_, exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE",
                     nullptr, nullptr, nullptr);
    }
    ~HeldSave() {
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    sqlite3* other_ = nullptr;
};

// A write of the game while the file is busy: kept in memory, never waited for.
void BM_SaveWhileAnotherProgramHoldsTheFile(benchmark::State& state) {
    Engine::Console::SetStderrEnabled(false);
    const HeldSave held(false);
    auto store = Engine::OpenPlayerStore(held.Folder());
    int coins = 5;
    for (auto _ : state) store->SetInt("CoinCount", ++coins);
}
BENCHMARK(BM_SaveWhileAnotherProgramHoldsTheFile)->Unit(benchmark::kMillisecond);

// Opening the save at start-up while another program keeps everyone out of it: the run plays on a
// copy after a short wait.
void BM_OpenASaveAnotherProgramHolds(benchmark::State& state) {
    Engine::Console::SetStderrEnabled(false);
    const HeldSave held(true);
    for (auto _ : state) benchmark::DoNotOptimize(Engine::OpenPlayerStore(held.Folder()));
}
BENCHMARK(BM_OpenASaveAnotherProgramHolds)->Unit(benchmark::kMillisecond);

// One frame at the main menu once it has played in: the menu, the music and the idle scene.
void BM_MainMenuFrame(benchmark::State& state) {
    Engine::Console::SetStderrEnabled(false);
    Engine::MemoryStore store;
    Racing::Game game(store, {.debugTools = Tools::TuningPanelTools()});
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
