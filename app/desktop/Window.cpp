/*
 * Picks an SDL video driver, then opens a window with an OpenGL 3.3 core context and manages its
 * icon, full-screen state, swap interval and size. Open runs the steps in a fixed order: hints,
 * driver, GL attributes, window, context, version check. A failure after the window exists goes
 * through Close, which the destructor also uses. Close leaves SDL's subsystems running.
 */
#include "desktop/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "desktop/AppIcon.h"
#include "desktop/LogFile.h"

namespace Desktop {
namespace {

// SDL falls back to drivers that show nothing ("offscreen", "dummy") when no display answers;
// those, and the console-only ones, count as no display unless SDL_VIDEODRIVER asks for them.
bool ShowsNothing(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// A Wayland client needs XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a full path; without either,
// trying it only makes the library complain on the terminal.
bool WaylandReachable() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset. Without a runtime folder, "wayland-0" is
    // unreachable while "/run/user/1000/wayland-0" can be tried.
    return (runtime && *runtime) || (display && display[0] == '/');
}

}  // namespace

// A driver named in the environment is the only one tried, and its failure is reported as Failed.
// Otherwise the drivers are tried in SDL's own order, and NoDisplay means that none of the
// suitable ones started.
VideoStart StartVideo() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return VideoStart::Started;
        Warn(std::string("cannot start the video driver '") + asked + "': " + SDL_GetError());
        return VideoStart::Failed;
    }
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return VideoStart::Failed;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || ShowsNothing(driver)) continue;
        if (std::strcmp(driver, "wayland") == 0 && !WaylandReachable()) continue;
        // SDL_InitSubSystem takes its driver from the hint; it is set for this one try.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return VideoStart::Started;
    }
    // Clears the hint, which still names the last driver tried, so that a later start is not tied
    // to it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    return VideoStart::NoDisplay;
}

Window::~Window() {
    Close();
}

VideoStart Window::Open(const std::string& title, int width, int height, bool fullscreen) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as finger events only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL by default asks an X11 compositor to step aside for its windows; this keeps it running.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (const VideoStart video = StartVideo(); video != VideoStart::Started) return video;
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // This mode keeps the desktop's resolution instead of switching the display to width by
    // height.
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        Warn(std::string("cannot open a window: ") + SDL_GetError());
        return VideoStart::Failed;
    }
    fullscreen_ = fullscreen;
    SetIcon();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Warn(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        Close();
        return VideoStart::Failed;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy needs a current context to answer, hence the call above. It returns ten times the
    // major version plus the minor, so 3.3 is 33 and 4.6 is 46.
    if (epoxy_gl_version() < 33) {
        Warn("OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10));
        Close();
        return VideoStart::Failed;
    }
    // swapInterval_ starts at -1, so on a new Window this 0 differs from it and reaches SDL.
    SetSwapInterval(0);
    return VideoStart::Started;
}

void Window::SetIcon() {
    constexpr int kSize = 64;
    std::vector<std::uint8_t> pixels = DrawAppIcon(kSize);
    // The surface borrows the pixels instead of copying them, so the vector must outlive it. One
    // row is 64 * 4 = 256 bytes.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// The context goes before the window it was made for. Clearing both pointers lets Close run again,
// as it does when the destructor follows a failed Open.
void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void Window::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetSwapInterval(int interval) {
    if (interval == swapInterval_) return;
    swapInterval_ = interval;
    // Only intervals above 1 have a fallback. swapInterval_ keeps the requested value, so asking
    // for 2 again after falling back to 1 returns early without a retry.
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 1) SDL_GL_SetSwapInterval(1);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

int Window::Width() const {
    int w = 0, h = 0;
    // On a high-DPI display this can exceed the size given to Open: 540 units at a scale of 2 are
    // 1080 pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace Desktop
