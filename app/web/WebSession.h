#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "ui/EventSystem.h"

#include "drawing/RenderQuality.h"

struct SDL_Window;

namespace Engine {
class InputField;
class Scene;
}  // namespace Engine

namespace Drawing {
class FramePainter;
}

namespace Desktop {
class AudioPlayer;
class InputMapper;
class Gamepads;
}  // namespace Desktop

namespace Web {

struct WebOptions {
    // The scene to run, made once the canvas and GL exist, and its start (false: the page shows
    // that the game did not start).
    std::function<Engine::Scene*()> makeScene;
    std::function<bool(Engine::Scene&)> startScene;
    // Where the sounds whose clips carry no samples lie (in the page's packaged files).
    std::filesystem::path soundsFolder;
    // The drawing scale is the screen's device pixel ratio up to this: a phone's 3× screen is
    // drawn at 2× (a third of the pixels fewer) and scaled up by the browser.
    float maxPixelRatio = 2.0f;
    // The window shown alone during a run (gamepad directions are swipes there), and the one a
    // paused run shows (the run goes on: the automatic quality changes at most once in a run).
    std::string runWindow;
    std::string pauseWindow;
    std::optional<Drawing::QualityLevel> quality;
};

// The web platform of the front end: the page's canvas with a WebGL 2 context (through SDL's
// Emscripten video driver), its pointer, touch and key events, gamepads, OpenAL on WebAudio, and
// the frame driven by the browser's animation frames. The drawing is the shared FramePainter's.
// The canvas follows the page's size (resizes, rotation) at the capped pixel ratio; a hidden page
// (another tab, a locked phone) pauses a run through the focus-loss path at once, so the game
// saves before the browser stops running the page's frames.
class WebSession {
public:
    explicit WebSession(WebOptions options);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    bool Open();
    // One animation frame: events, tick by the time since the last frame, drawing, sound.
    void Frame();
    // The page was hidden: the run pauses now (one short frame runs the focus loss through).
    void PageHidden();
    // The page is shown again: the next frame's step does not count the hidden time.
    void PageShown();

    // The page's text field (app/web/page/): a phone's browser opens its on-screen keyboard only
    // for a text field of the page that the player touches, never for a canvas, so a field of
    // the page lies over the game's input field wherever a tap would reach that field. The page
    // says when the player focuses it, what it holds after each edit (the game gets the edit as
    // typed characters and backspaces, the path of a keyboard) and when enter ends the edit.
    void PageTextFocused();
    void PageTextChanged(const std::string& text);
    void PageTextEntered();

    Engine::Scene& scene() { return *scene_; }
    // What the page shows, for the browser tests and a curious developer's console: the shown
    // windows, every shown button and text with its screen rectangle (pixels, y upwards), the
    // canvas's pixel size and the frames run, as JSON.
    std::string StateJson();
    // The names of the shown windows (the active children of the root canvases), in order.
    std::string ShownWindows() const;

private:
    void PollEvents();
    void FollowPageSize();
    // `intervalSeconds`: the time since the last animation frame (0: a frame out of turn).
    void RunFrame(float dt, double intervalSeconds);
    // Places the page's text field over the input field a tap would reach now, or hides it.
    void FollowInputField();
    Engine::InputField* ReachableInputField();

    WebOptions options_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    std::unique_ptr<Desktop::InputMapper> inputMapper_;
    std::unique_ptr<Desktop::Gamepads> gamepads_;
    std::unique_ptr<Desktop::AudioPlayer> audio_;
    std::unique_ptr<Drawing::FramePainter> painter_;
    Engine::Scene* scene_ = nullptr;
    bool imguiPlatformReady_ = false;
    int width_ = 0, height_ = 0;
    double cssWidth_ = 0.0;
    // The game's field the page's field lies over, where it lies (page pixels) and the text the
    // page's field holds (the field's once the page's edits have been applied).
    Engine::Ref<Engine::InputField> pageField_;
    float pageFieldBox_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::string pageFieldText_;
    int fieldSearchFrame_ = 0;
    struct Timing {
        double updateMs = 0.0, drawMs = 0.0, intervalMs = 0.0;
    } timing_;
    double lastFrameMs_ = 0.0;
    std::vector<Engine::UIElement> elements_;
};

}  // namespace Web
