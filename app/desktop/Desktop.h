#pragma once
// The desktop front end's one entry point. This header includes no window, GL, audio or UI
// library, so the program's main() can include it in every build.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drawing/RenderQuality.h"

namespace Engine {
class Scene;
}

namespace Desktop {

// A developer panel over the game (the debug log, the tuning panel): F1 toggles the first, F2
// the second. A panel of the scene's own UI is toggled by clicking its `button` (through the
// event system, as the pointer would); otherwise `draw` runs inside the UI frame while it is open.
struct DeveloperPanel {
    std::string name;
    std::function<void(Engine::Scene&)> draw;
    std::string button;
};

struct DesktopOptions {
    int windowWidth = 540;  // portrait by default
    int windowHeight = 960;
    bool fullscreen = false;
    // Where the window's place, size and full-screen state are kept between runs (empty: not
    // kept). A remembered state is used unless --window or --fullscreen is given or a screenshot
    // is taken.
    std::filesystem::path windowStateFile;
    std::filesystem::path logFolder;  // where racer.log goes (default: the data folder)
    bool windowSizeGiven = false;
    // Echo every log line (the game's and the libraries') on the terminal.
    bool verbose = false;
    // Developer builds of the screen: the debug and tuning buttons and the frame-rate label show.
    bool dev = false;

    // With a file: run `frames` frames at the target frame step as fast as they draw, save the
    // last one as a PNG and exit. Without a file, `frames` > 0 runs that many frames of the
    // target frame step, paced to real time, and exits (0: until the window closes, each frame
    // stepping by the time it took).
    std::string screenshotPath;
    int frames = 0;
    // With a file and `frames`: the sound goes to that WAV file instead of the audio device, one
    // frame step of it mixed after each frame, and the frames run as fast as they draw.
    std::filesystem::path soundRecording;

    // The renderer's quality; empty chooses it from the measured frame time.
    std::optional<Drawing::QualityLevel> quality;

    std::optional<std::uint64_t> seed;  // seeds Engine::Random before the scene is built
    bool autopilot = false;             // shown on screen; the scene builder installs the driver

    // Where the sounds whose clips carry no samples lie, as <name>.wav; empty: the Sounds folder of
    // the default assets folder.
    std::filesystem::path soundsFolder;

    // Scripted input for tests and demos, e.g. "30:click PlayButton; 60:swipe up; 200:key escape".
    std::string inputScript;

    // The scene to run, made by the program once the window exists (before any frame runs) and
    // owned by it; it must outlive RunDesktop. Empty: the front end's own demo scene.
    std::function<Engine::Scene*()> makeScene;
    // Starts the made scene once its screen size is known (for example the game's start-up
    // frame); false stops with exit code 1. Empty: Begin() if the scene has not begun.
    std::function<bool(Engine::Scene&)> startScene;
    // Runs before every frame's tick (for example a driver feeding the scene's input).
    std::function<void(Engine::Scene&)> beforeFrame;
    // Ticks the scene by `dt` in place of Scene::Tick (for example an autopilot that decides,
    // feeds the input and ticks in one step).
    std::function<void(Engine::Scene&, float dt)> tick;
    std::vector<DeveloperPanel> panels;
    // The window shown alone during a run: there a gamepad's directions are swipes, elsewhere
    // they move the focus between buttons.
    std::string runWindow;
    // The window a paused run shows: with the run's window, a run goes on while it is open
    // (the automatic quality changes at most once within a run).
    std::string pauseWindow;
    // Objects of the scene shown only with `dev` (developer buttons, the frame-rate label).
    std::vector<std::string> developerObjects;
};

// What RunDesktop returns when there is no display to open a window on (no X or Wayland server,
// or only SDL's drivers that draw nowhere): the program falls back to a headless run.
constexpr int kNoDisplay = 3;

// Opens the window, runs the scene until the window closes (or the frames are done) and returns
// the process exit code: 0 on success, 1 when the front end could not start, kNoDisplay.
int RunDesktop(const DesktopOptions& options);

// True when this build contains the desktop front end.
bool DesktopAvailable();

}  // namespace Desktop
