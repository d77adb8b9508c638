/*
 * Runs the front end from start to exit code: it rejects options that lack a frame count, opens
 * one session, calls Frame until it returns false, then prints the totals. The session lives on
 * this stack, so its teardown follows the final log lines.
 */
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
    if (!options.soundRecording.empty() && options.frames <= 0) {
        Engine::Console::Error("desktop: --record-sound needs --frames N (N > 0)");
        return 1;
    }
    DesktopSession session(options);
    if (!session.Open()) return session.noDisplay() ? kNoDisplay : 1;
    // Set before the first Frame, which reads it to choose a fixed time step and to skip the wait
    // in Pace.
    session.SetUnpaced(!options.screenshotPath.empty() || !options.soundRecording.empty());
    while (session.Frame()) {
    }
    const FrameStats& stats = session.stats();
    // A window closed before its first frame leaves both at zero, and the averages divide by them.
    // 120 frames over 2.0 s with 0.6 s of CPU print 60.0 and 5.00 ms.
    if (stats.frames > 0 && stats.wallSeconds > 0.0) {
        // On standard output in every mode (the log may be quiet, as for the autopilot).
        std::printf("%lld frames, %.1f frames per second, %.2f ms CPU per frame\n", stats.frames,
                    static_cast<double>(stats.frames) / stats.wallSeconds,
                    1000.0 * stats.cpuSeconds / static_cast<double>(stats.frames));
        std::fflush(stdout);
        Engine::Console::Info(std::string("desktop: drawn at quality ") +
                              std::string(Drawing::NameOf(session.quality())));
    }
    Engine::Console::Info("desktop: shown at the end: " + session.ShownWindows());
    return session.screenshotFailed() ? 1 : 0;
}

}  // namespace Desktop
