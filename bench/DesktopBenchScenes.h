#pragma once
// The scenes the desktop benchmark runs.
#include "desktop/Desktop.h"

namespace DesktopBench {

// The game's main menu as the program opens on it.
Desktop::DesktopOptions MainMenuOptions();
// A run on the road, driven by the autopilot from the menu on (it also restarts after a crash).
Desktop::DesktopOptions RunningRoadOptions();

}  // namespace DesktopBench
