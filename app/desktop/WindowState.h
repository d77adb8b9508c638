#pragma once
// The window's place, size and full-screen state, kept between runs in a small text file in the
// data folder ("x y width height fullscreen").
#include <filesystem>
#include <optional>

namespace Desktop {

struct WindowState {
    int x = 0, y = 0;
    int width = 540, height = 960;  // the windowed size (kept while in full screen)
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// Nothing when the file is missing or does not hold a usable state (sizes 64..16384).
std::optional<WindowState> ReadWindowState(const std::filesystem::path& file);
bool WriteWindowState(const std::filesystem::path& file, const WindowState& state);

}  // namespace Desktop
