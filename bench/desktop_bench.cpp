// Frames of the desktop front end under an X display (run with xvfb-run, or on a desktop):
// frames per second, the main thread's CPU time per frame (tick, drawing, sound) and the CPU
// time of the whole process (the GL driver may draw on threads of its own), and heap allocations
// per frame once running, and the share of the window drawn anew per frame (a frame that
// changes in part redraws only that part). Frames run unpaced with a fixed step, so the figures show the cost
// of a frame rather than the pacing.
#include <benchmark/benchmark.h>

#ifdef RACER_DESKTOP_BUILT
#include <cstdlib>
#include <ctime>
#include <string>

#include "AllocationCounter.h"
#include "DesktopBenchScenes.h"
#include "core/Scene.h"
#include "desktop/DesktopSession.h"

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// `shownButton`, when given, must be active after the warm-up: the window it belongs to opened.
void RunDesktopFrames(benchmark::State& state, const Desktop::DesktopOptions& options, int warmUpFrames,
                      bool redrawWhole = false, const char* shownButton = nullptr) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run -a -s '-screen 0 1280x1024x24'");
        for (auto _ : state) {
        }
        return;
    }
    Desktop::DesktopSession session(options);
    if (!session.Open()) {
        state.SkipWithError("the desktop front end did not start");
        for (auto _ : state) {
        }
        return;
    }
    session.SetUnpaced(true);
    session.SetRedrawWhole(redrawWhole);
    for (int i = 0; i < warmUpFrames; ++i) session.Frame();
    if (shownButton && !session.scene().Find(shownButton)) {
        state.SkipWithError(
            (std::string("the window did not open: no '") + shownButton + "' is active").c_str());
        for (auto _ : state) {
        }
        return;
    }

    const Desktop::FrameStats start = session.stats();
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const Bench::AllocationScope allocations;
    for (auto _ : state) session.Frame();
    const Desktop::FrameStats end = session.stats();
    const double frames = static_cast<double>(end.frames - start.frames);
    const double wall = end.wallSeconds - start.wallSeconds;
    state.counters["fps"] = benchmark::Counter(wall > 0 ? frames / wall : 0.0);
    state.counters["main_cpu_ms"] = benchmark::Counter(1000.0 * (end.cpuSeconds - start.cpuSeconds) / frames);
    state.counters["tick_ms"] =
        benchmark::Counter(1000.0 * (end.updateSeconds - start.updateSeconds) / frames);
    state.counters["draw_ms"] =
        benchmark::Counter(1000.0 * (end.renderSeconds - start.renderSeconds) / frames);
    state.counters["process_cpu_ms"] =
        benchmark::Counter(1000.0 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / frames);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / frames);
    state.counters["redrawn_share"] =
        benchmark::Counter((end.redrawnWindows - start.redrawnWindows) / frames);
    state.counters["quality"] = benchmark::Counter(static_cast<double>(session.quality()));
    state.counters["draw_scale"] = benchmark::Counter(static_cast<double>(session.drawScale()));
}

// The argument is the quality level: 0 low, 1 medium, 2 high, 3 chosen from the frame time (the
// choice settles during the warm-up and is reported as "quality").
Desktop::DesktopOptions WithQuality(Desktop::DesktopOptions options, const benchmark::State& state) {
    const auto level = state.range(0);
    if (level >= 0 && level <= 2) options.quality = static_cast<Drawing::QualityLevel>(level);
    return options;
}

void BM_DesktopMainMenu(benchmark::State& state) {
    RunDesktopFrames(state, WithQuality(DesktopBench::MainMenuOptions(), state), 200);
}
BENCHMARK(BM_DesktopMainMenu)
    ->DenseRange(0, 3)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The main menu with every frame drawn whole, as a frame that changes everywhere is (a window's
// fade or slide).
void BM_DesktopMainMenuWhole(benchmark::State& state) {
    RunDesktopFrames(state, WithQuality(DesktopBench::MainMenuOptions(), state), 200, true);
}
BENCHMARK(BM_DesktopMainMenuWhole)
    ->DenseRange(0, 3)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The other windows over the road (shop, settings, leaderboard, pause, fail), at the automatic
// quality; the name of the window is the benchmark's label.
void BM_DesktopMenuWindow(benchmark::State& state) {
    const DesktopBench::WindowScene scene = DesktopBench::MenuWindowScene(static_cast<int>(state.range(0)));
    state.SetLabel(scene.name);
    RunDesktopFrames(state, scene.options, scene.settleFrames, false, scene.shownButton);
}
BENCHMARK(BM_DesktopMenuWindow)
    ->DenseRange(0, DesktopBench::kMenuWindowScenes - 1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DesktopRunningRoad(benchmark::State& state) {
    RunDesktopFrames(state, WithQuality(DesktopBench::RunningRoadOptions(), state),
                     300);  // past the menu, on the road
}
BENCHMARK(BM_DesktopRunningRoad)
    ->DenseRange(0, 3)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The running road in a tall 1080x1920 window (run under xvfb-run -s '-screen 0 1080x1920x24'):
// 0 at low throughout (the world at two thirds), 3 at the automatic choice, which at low goes on
// to lower the drawing scale while frames miss their budget.
void BM_DesktopRunningRoadTall(benchmark::State& state) {
    Desktop::DesktopOptions options = WithQuality(DesktopBench::RunningRoadOptions(), state);
    options.windowWidth = 1080;
    options.windowHeight = 1920;
    options.windowSizeGiven = true;
    RunDesktopFrames(state, options, 900);  // long enough for the scale to settle
}
BENCHMARK(BM_DesktopRunningRoadTall)
    ->Arg(0)
    ->Arg(3)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
#endif
