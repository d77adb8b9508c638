#pragma once
#include <string>

struct SDL_Window;

namespace Desktop {

// The SDL2 window with its OpenGL 3.3 core context.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a resizable window; false (with a console error) when SDL or GL cannot start.
    bool Open(const std::string& title, int width, int height, bool fullscreen);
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
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int swapInterval_ = -1;
};

}  // namespace Desktop
