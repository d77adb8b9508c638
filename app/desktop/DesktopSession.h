#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "core/Ref.h"
#include "core/SceneObject.h"
#include "desktop/Desktop.h"
#include "desktop/WindowState.h"
#include "drawing/RenderQuality.h"
#include "services/Services.h"
#include "ui/EventSystem.h"

namespace Engine {
class Scene;
}

namespace Drawing {
class FramePainter;
}

namespace Desktop {

class Window;
class AudioPlayer;
class InputMapper;
class InputScript;
class Gamepads;

// Timing of the frames run so far (for the benchmark and the closing log line).
struct FrameStats {
    long long frames = 0;
    double wallSeconds = 0.0;     // from the first frame's start to the last frame's end
    double cpuSeconds = 0.0;      // CPU time of the main thread over those frames
    double updateSeconds = 0.0;   // of which the scene's tick
    double renderSeconds = 0.0;   // of which drawing (3D, UI) and the buffer swap
    double redrawnWindows = 0.0;  // the pixels drawn anew, in windows' worth (a still frame draws few)
};

// One run of the front end: the window, the scene, and every frame's input, tick, drawing and
// sound. The platform's parts (window, events, gamepads, sound, the loop's pacing) are its own;
// the drawing is the shared FramePainter's. RunDesktop opens one and calls Frame until it returns false; the
// benchmark does the same.
class DesktopSession {
public:
    explicit DesktopSession(DesktopOptions options);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Opens the window and GL, the UI and the sound, builds the scene and begins it.
    bool Open();
    // Runs one frame; false once the window was closed or the requested frames are done.
    bool Frame();
    // Frames run as fast as they draw with a fixed step (screenshots, the benchmark).
    void SetUnpaced(bool unpaced) { unpaced_ = unpaced; }
    // Every frame drawn whole, as if everything changed (the benchmark measures what a frame
    // that changes everywhere costs, a menu's fade for one).
    void SetRedrawWhole(bool whole) { redrawWhole_ = whole; }

    Engine::Scene& scene() { return *scene_; }
    Window& window() { return *window_; }
    const FrameStats& stats() const { return stats_; }
    Drawing::QualityLevel quality() const;
    // The share of the window's width and height the world is drawn at now.
    float drawScale() const;
    // The names of the shown windows: the active children of the root canvases, in order.
    std::string ShownWindows() const;
    bool screenshotFailed() const { return screenshotFailed_; }
    // After a failed Open: there was no display to open the window on.
    bool noDisplay() const { return noDisplay_; }

private:
    void PollEvents();
    void FollowWindowSize();
    void FollowQualityChoice();
    static Engine::QualityChoice ChoiceOf(Drawing::QualityLevel level);
    void SaveUserScreenshot();
    // A note for the player at the bottom of the window for a few seconds (and in the log).
    void Notice(std::string text);
    // Inside the painter's UI frame: the developer panels, the autopilot label, the gamepad's focus.
    void DrawOverlays();
    void Pace(std::uint64_t frameStart);
    // F1 and F2 toggle the developer panels, F11 full screen, F12 saves a screenshot to the
    // pictures folder; false for other keys.
    bool OwnKey(const std::string& key);
    void TogglePanel(std::size_t index);
    // The input script's "shot FILE" and "window EVENT" steps.
    void ScriptAction(const std::string& verb, const std::string& argument);
    // Logs the shown buttons' and texts' screen rectangles after a scripted shot.
    void ReportLayout(const std::string& file);
    // Without --dev: the developer buttons and labels of the scene are hidden (F1 / F2 still work).
    void HideDeveloperTools();
    float FrameStep() const;

    DesktopOptions options_;
    // The platform: the window, its events and gamepads, the scripted input, the sound device.
    std::unique_ptr<Window> window_;
    std::unique_ptr<InputMapper> inputMapper_;
    std::unique_ptr<Gamepads> gamepads_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<AudioPlayer> audio_;
    // The drawing: gather, render, compose, frame damage, the UI.
    std::unique_ptr<Drawing::FramePainter> painter_;
    // The scene: the program's, or the front end's demo when the program gives none.
    std::unique_ptr<Engine::Scene> demoScene_;
    Engine::Scene* scene_ = nullptr;
    bool imguiPlatformReady_ = false;
    bool quit_ = false;
    bool unpaced_ = false;
    bool redrawWhole_ = false;
    bool screenshotFailed_ = false;
    bool noDisplay_ = false;
    std::string pendingShot_;
    bool userShotPending_ = false;  // F12, saved after the frame is drawn
    std::optional<Engine::QualityChoice> appliedQuality_;
    std::string notice_;
    double noticeUntil_ = 0.0;
    static constexpr double kNoticeSeconds = 4.0;
    WindowState windowed_;  // saved at the end of the run
    std::vector<Engine::UIElement> layoutElements_;
    std::vector<Engine::Ref<Engine::SceneObject>> developerObjects_;
    bool panelOpen_[2] = {false, false};
    int width_ = 0, height_ = 0;
    int refreshRate_ = 0;
    std::uint64_t lastFrame_ = 0;
    FrameStats stats_;
};

}  // namespace Desktop
