#pragma once
// The game in the desktop front end: what the program calls when it is not headless.
#include <filesystem>

#include "desktop/Desktop.h"
#include "scene/Game.h"

namespace Desktop {

// Opens the window, builds the game's scene (made with `setup`, with the designer's tools added)
// with the player data kept in `dataFolder`, runs
// its start-up frame once the window's size is known, and runs it until the window closes (or
// the frames of the options are done). With options.autopilot the autopilot drives. Returns the
// process exit code: 0, 1 when the window could not open, 2 when the game data was rejected.
int RunGameOnDesktop(DesktopOptions options, const std::filesystem::path& dataFolder,
                     Racing::GameSetup setup);

}  // namespace Desktop
