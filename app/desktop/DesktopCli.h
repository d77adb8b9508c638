#pragma once
#include <CLI/CLI.hpp>

#include "desktop/Desktop.h"

namespace Desktop {

// Adds the front end's options to the program's command line: --window WxH, --fullscreen,
// --screenshot FILE, --frames N, --input-script TEXT, and --seed / --autopilot unless the
// program already has them (then it reads those itself).
void AddDesktopOptions(CLI::App& app, DesktopOptions& options);

// "540x960" → width and height; false for anything else (sizes must be 64..16384).
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace Desktop
