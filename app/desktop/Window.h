#pragma once
#include <string>

struct SDL_Window;

namespace Desktop {

enum class VideoStart { Started, NoDisplay, Failed };

// Starts SDL's video on a driver that shows a window: SDL_VIDEODRIVER when set, else the first
// of SDL's drivers that starts, leaving out those that draw nowhere ("offscreen", "dummy").
VideoStart StartVideo();

// The SDL2 window with its OpenGL 3.3 core context.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a resizable window with the game's icon: NoDisplay when there is no display to show
    // it on, Failed (with a console error) when SDL or GL cannot start.
    VideoStart Open(const std::string& title, int width, int height, bool fullscreen);
    void Close();

    void ToggleFullscreen();
    bool IsFullscreen() const { return fullscreen_; }
    // Vertical sync: 0 off, 1 every refresh, 2 every other refresh (falls back to 1 when refused).
    void SetSwapInterval(int interval);
    void Swap();

    // The drawable size in pixels (the GL viewport).
    int Width() const;
    int Height() const;
    SDL_Window* Handle() const { return window_; }
    void* GlContext() const { return context_; }

private:
    void SetIcon();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int swapInterval_ = -1;
};

}  // namespace Desktop
