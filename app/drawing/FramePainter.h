#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Ref.h"
#include "core/SceneObject.h"
#include "drawing/RenderQuality.h"

namespace Engine {
class Scene;
}

struct ImDrawData;

namespace Drawing {

class SceneRenderer;
class SceneGatherer;
class UiDrawer;
class Fonts;
class UiChanges;
struct RenderList;

// The drawing part of a front end, whatever platform shows it: each frame it gathers the scene
// into the render list, renders the world, builds the UI with Dear ImGui, works out what changed
// and composes only that into the window. It also keeps the renderer's quality, chosen from the
// frame times the platform measures. The platform owns the window and the GL context, and gives
// the two moments of the UI frame that are its own (ImGui's platform backend, its overlays).
class FramePainter {
public:
    struct Hooks {
        // ImGui's platform backend starts its frame (display size, pointer) before the UI is built.
        std::function<void()> newUiFrame;
        // Drawn inside the UI frame after the scene's UI: developer panels, overlays.
        std::function<void()> drawOverlays;
    };

    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // The GL the context speaks: OpenGL 3.3 core, or WebGL 2 (OpenGL ES 3.0) in a browser.
    enum class Api { Gl33, WebGl2 };

    // Makes the GL objects, the ImGui context with its GL backend and the fonts; false when the
    // GL context cannot draw the world.
    bool Open(Api api, Hooks hooks);
    // Draws one frame of `scene` into the window of `width` × `height` pixels; `whole` draws it all
    // as if everything changed. Returns the share of the window's pixels drawn anew.
    double Draw(Engine::Scene& scene, int width, int height, bool whole);

    // The quality: `fixed`, or chosen from the frame times against `frameStep` when empty.
    void StartQuality(std::optional<QualityLevel> fixed, float frameStep);
    // One frame's time as the platform measured it; the quality may step (and says so in the log).
    void AddFrameTime(double seconds);
    // The scene's windows open while a run is played and while it is paused (by their objects'
    // names): within a run the automatic quality changes at most once, further steps wait for
    // the run's end.
    void FollowRuns(std::string runWindow, std::string pauseWindow) {
        windows_[0].name = std::move(runWindow);
        windows_[1].name = std::move(pauseWindow);
    }
    QualityLevel quality() const;
    float drawScale() const { return governor_.drawScale(); }

    UiDrawer& ui() { return *ui_; }
    Fonts& fonts() { return *fonts_; }

private:
    // The pieces of the UI drawn outside the UI drawer (panels, overlays), for `uiChanges_`.
    void TellOtherDrawLists(const ImDrawData& data, int height);

    Hooks hooks_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<SceneGatherer> gatherer_;
    std::unique_ptr<RenderList> renderList_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<UiChanges> uiChanges_;
    QualityGovernor governor_{std::nullopt, 1.0 / 60.0};
    bool imguiReady_ = false;
    // The window's picture is kept in the renderer's composed frame while frames change only in
    // part; false after a frame drawn straight into the window.
    bool composedKept_ = false;
    bool toldNoCamera_ = false;
    struct RunWindow {
        std::string name;
        Engine::Ref<Engine::SceneObject> object;
    };
    RunWindow windows_[2];  // the run's and the paused run's
    unsigned framesLooking_ = 0;
    bool inRun_ = false;
    void TellQualityChange(QualityLevel before);
};

}  // namespace Drawing
