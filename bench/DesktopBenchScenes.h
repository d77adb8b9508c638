#pragma once
// The scenes the desktop benchmark runs.
#include "desktop/Desktop.h"

namespace DesktopBench {

// The game's main menu as the program opens on it.
Desktop::DesktopOptions MainMenuOptions();
// A run on the road, driven by the autopilot from the menu on (it also restarts after a crash).
Desktop::DesktopOptions RunningRoadOptions();

// A window over the road, reached by scripted input within `settleFrames` frames: 0 the car
// shop, 1 the settings, 2 the leaderboard, 3 a run paused, 4 the fail window after a crash.
// `shownButton` is a button of the window that is active once it is open, which the benchmark
// checks before it measures (so that it never measures the menu in its place).
struct WindowScene {
    const char* name;
    Desktop::DesktopOptions options;
    int settleFrames;
    const char* shownButton;
};
WindowScene MenuWindowScene(int index);
inline constexpr int kMenuWindowScenes = 5;

}  // namespace DesktopBench
