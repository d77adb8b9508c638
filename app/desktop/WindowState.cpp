/*
 * Saves the window state as one line of five integers and reads it back, refusing the whole state
 * if one value is missing or out of range.
 */
#include "desktop/WindowState.h"

#include <fstream>

namespace Desktop {

std::optional<WindowState> ReadWindowState(const std::filesystem::path& file) {
    std::ifstream in(file);
    WindowState state;
    int fullscreen = 0;
    if (!(in >> state.x >> state.y >> state.width >> state.height >> fullscreen)) return std::nullopt;
    auto usable = [](int side) { return side >= 64 && side <= 16384; };
    // Negative positions are valid, as a monitor can lie left of or above the main one.
    auto onScreen = [](int at) { return at > -100000 && at < 100000; };
    if (!usable(state.width) || !usable(state.height) || !onScreen(state.x) || !onScreen(state.y))
        return std::nullopt;
    // Reading an int lets values such as 2 be refused here.
    if (fullscreen != 0 && fullscreen != 1) return std::nullopt;
    state.fullscreen = fullscreen == 1;
    return state;
}

bool WriteWindowState(const std::filesystem::path& file, const WindowState& state) {
    std::ofstream out(file, std::ios::trunc);
    out << state.x << ' ' << state.y << ' ' << state.width << ' ' << state.height << ' '
        << (state.fullscreen ? 1 : 0) << '\n';
    return static_cast<bool>(out);
}

}  // namespace Desktop
