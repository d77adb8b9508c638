#include "desktop/Desktop.h"

#include <cstdio>

#include "desktop/DesktopSession.h"
#include "log/Console.h"

namespace Desktop {

bool DesktopAvailable() {
    return true;
}

int RunDesktop(const DesktopOptions& options) {
    if (!options.screenshotPath.empty() && options.frames <= 0) {
        Engine::Console::Error("desktop: --screenshot needs --frames N (N > 0)");
        return 1;
    }
    DesktopSession session(options);
    if (!session.Open()) return 1;
    session.SetUnpaced(!options.screenshotPath.empty());
    while (session.Frame()) {
    }
    const FrameStats& stats = session.stats();
    if (stats.frames > 0 && stats.wallSeconds > 0.0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "desktop: %lld frames, %.1f frames per second, %.2f ms CPU per frame", stats.frames,
                      static_cast<double>(stats.frames) / stats.wallSeconds,
                      1000.0 * stats.cpuSeconds / static_cast<double>(stats.frames));
        Engine::Console::Info(line);
    }
    Engine::Console::Info("desktop: shown at the end: " + session.ShownWindows());
    return session.screenshotFailed() ? 1 : 0;
}

}  // namespace Desktop
