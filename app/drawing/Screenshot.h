#pragma once
#include <string>

namespace Drawing {

// Reads the current frame's back buffer (width x height pixels) and writes it as a PNG.
// False, with a console error, when the file cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height);

}  // namespace Drawing
