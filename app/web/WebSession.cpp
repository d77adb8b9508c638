#include "web/WebSession.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Scene.h"
#include "desktop/AudioPlayer.h"
#include "desktop/Gamepad.h"
#include "desktop/InputMapper.h"
#include "drawing/FramePainter.h"
#include "input/Input.h"
#include "log/Console.h"
#include "services/Services.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace Web {
namespace {

constexpr const char* kCanvas = "#canvas";

// Browsers start a page's audio suspended until the player touches or types: the first touch,
// click or key of the page resumes every OpenAL context (each is a WebAudio context).
EM_JS(void, ResumeAudioOnFirstGesture, (), {
    const resume = function() {
        if (typeof AL == 'undefined' || !AL.contexts) return;
        for (const id in AL.contexts) {
            const context = AL.contexts[id];
            if (context && context.audioCtx && context.audioCtx.state != 'running') context.audioCtx.resume();
        }
    };
    [ 'touchend', 'pointerdown', 'mousedown', 'keydown' ].forEach(
        function(type) { document.addEventListener(type, resume, {capture : true}); });
});

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* session) {
    if (event->hidden)
        static_cast<WebSession*>(session)->PageHidden();
    else
        static_cast<WebSession*>(session)->PageShown();
    return EM_FALSE;
}

}  // namespace

WebSession::WebSession(WebOptions options) : options_(std::move(options)) {}

WebSession::~WebSession() {
    audio_.reset();
    gamepads_.reset();
    if (imguiPlatformReady_) ImGui_ImplSDL2_Shutdown();
    painter_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WebSession::Open() {
    // Fingers arrive as finger events only, and the browser's own mouse events for a touch are
    // not turned into a second pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Engine::Console::Error(std::string("web: SDL did not start: ") + SDL_GetError());
        return false;
    }
    // WebGL 2 is OpenGL ES 3.0 to the program.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    window_ = SDL_CreateWindow("Racer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               std::max(1, static_cast<int>(cssWidth)),
                               std::max(1, static_cast<int>(cssHeight)), SDL_WINDOW_OPENGL);
    if (!window_) {
        Engine::Console::Error(std::string("web: no canvas: ") + SDL_GetError());
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        Engine::Console::Error(std::string("web: this browser offers no WebGL 2: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);

    painter_ = std::make_unique<Drawing::FramePainter>();
    if (!painter_->Open(Drawing::FramePainter::Api::WebGl2, {[] { ImGui_ImplSDL2_NewFrame(); }, {}}))
        return false;
    ImGui_ImplSDL2_InitForOpenGL(window_, glContext_);
    imguiPlatformReady_ = true;

    audio_ = std::make_unique<Desktop::AudioPlayer>(options_.soundsFolder);
    audio_->Open();
    ResumeAudioOnFirstGesture();
    inputMapper_ = std::make_unique<Desktop::InputMapper>();
    gamepads_ = std::make_unique<Desktop::Gamepads>(options_.runWindow);
    gamepads_->Open();

    scene_ = options_.makeScene ? options_.makeScene() : nullptr;
    if (!scene_) return false;
    // A frame never waits for a service's answer: the back end answers through fetch.
    scene_->SetAwaitPromisedAnswers(false);
    FollowPageSize();
    scene_->services().SetScreenSize(width_, height_);
    Engine::Canvas::SetScreenSize(*scene_, {static_cast<float>(width_), static_cast<float>(height_)});
    if (options_.startScene && !options_.startScene(*scene_)) return false;
    if (!options_.startScene && !scene_->HasBegun()) scene_->Begin();
    painter_->StartQuality(options_.quality, 1.0f / 60.0f);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    // Typed text reaches the UI's input fields (the player's name).
    SDL_StartTextInput();
    lastFrameMs_ = emscripten_get_now();
    return true;
}

void WebSession::FollowPageSize() {
    // The canvas fills the page (its style says so); its pixels are the page's size times the
    // device pixel ratio, capped. SDL's window takes the same pixel size, so pointer positions
    // arrive in drawable pixels; the canvas's style size is set again after SDL's own.
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0,
                                    static_cast<double>(std::max(1.0f, options_.maxPixelRatio)));
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    inputMapper_->SetDrawableSize(w, h);
    inputMapper_->SetScale(1.0f, 1.0f);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    SDL_SetWindowSize(window_, w, h);
    emscripten_set_canvas_element_size(kCanvas, w, h);
    emscripten_set_element_css_size(kCanvas, cssWidth, cssHeight);
    if (scene_) {
        scene_->services().SetScreenSize(w, h);
        Engine::Canvas::SetScreenSize(*scene_, {static_cast<float>(w), static_cast<float>(h)});
    }
}

void WebSession::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (gamepads_->Handle(event)) continue;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            scene_->input().LoseFocus();
        inputMapper_->Handle(event, scene_->input());
    }
    FollowPageSize();
}

void WebSession::RunFrame(float dt) {
    const double start = emscripten_get_now();
    PollEvents();
    gamepads_->Feed(*scene_);
    scene_->Tick(std::max(dt, 1e-4f));
    inputMapper_->ClearFrame();
    painter_->Draw(*scene_, width_, height_, false);
    audio_->Sync(*scene_);
    painter_->AddFrameTime((emscripten_get_now() - start) / 1000.0);
}

void WebSession::Frame() {
    const double now = emscripten_get_now();
    // A long gap (a stalled page) is taken as one ordinary frame, not a leap of the run.
    const float dt = static_cast<float>(std::min(now - lastFrameMs_, 100.0) / 1000.0);
    lastFrameMs_ = now;
    RunFrame(dt);
}

void WebSession::PageHidden() {
    if (!scene_) return;
    // The browser runs no more animation frames for a hidden page: the focus loss goes through a
    // frame now, so the run pauses and the game saves as it does when a phone's app is left.
    scene_->input().LoseFocus();
    RunFrame(1.0f / 60.0f);
    Engine::Console::Info("web: the page was hidden; the run pauses");
}

std::string WebSession::ShownWindows() const {
    std::string windows;
    if (!scene_) return windows;
    for (const Engine::SceneObject* root : scene_->Roots()) {
        if (!root->activeInHierarchy() || !root->GetComponent<Engine::Canvas>()) continue;
        for (const Engine::SceneObject* window : root->Children())
            if (window->activeInHierarchy()) windows += (windows.empty() ? "" : ", ") + window->name();
    }
    return windows;
}

std::string WebSession::StateJson() {
    nlohmann::json state;
    state["width"] = width_;
    state["height"] = height_;
    if (!scene_) return state.dump();
    state["frames"] = scene_->time().frameCount;
    state["windows"] = ShownWindows();
    nlohmann::json elements = nlohmann::json::array();
    scene_->eventSystem().CollectElements(elements_);
    for (const Engine::UIElement& e : elements_) {
        const Engine::Button* button = e.object->GetComponent<Engine::Button>();
        const Engine::Text* text = e.object->GetComponent<Engine::Text>();
        const bool shownButton = button && button->IsInteractable();
        const bool shownText =
            text && text->IsActiveAndEnabled() && !text->text.empty() && text->color.w > 0.0f;
        const Engine::InputField* field = e.object->GetComponent<Engine::InputField>();
        const bool shownField = field && field->IsActiveAndEnabled();
        if (!shownButton && !shownText && !shownField) continue;
        const Engine::Rect& r = e.screenRect;
        elements.push_back({{"name", e.object->name()},
                            {"kind", shownField    ? "input"
                                     : shownButton ? "button"
                                                   : "text"},
                            {"text", shownText ? text->text : std::string()},
                            {"rect", {r.min.x, r.min.y, r.max.x, r.max.y}}});
    }
    state["elements"] = std::move(elements);
    return state.dump();
}

void WebSession::PageShown() {
    lastFrameMs_ = emscripten_get_now();
}

}  // namespace Web
