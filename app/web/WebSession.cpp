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
// The quality governor's frame for 60 frames a second measured between animation frames: it
// steps down when 30 frames take more than 85% of this on average, about 52 frames a second.
constexpr double kFrameBudgetSeconds = 1.35 / 60.0;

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

// WebGL answers most state queries from the page's own copy, but not the viewport, the scissor
// box or the blending: those wait for the browser's GPU process to catch up with every command
// sent before, the frame's whole drawing on a software rasteriser. The UI's drawing asks for
// them every frame to put them back after, so the page keeps them as they are set and answers
// from that copy; the first values are read once. (The program sets them only to valid values;
// asking WebGL for its error after each would wait as long.)
EM_JS(void, KeepGlStateQueriesLocal, (), {
    const gl = GLctx;
    if (!gl || gl.racerKeepsState) return;
    gl.racerKeepsState = true;
    const kept = new Map();
    [
        gl.VIEWPORT, gl.SCISSOR_BOX, gl.BLEND_SRC_RGB, gl.BLEND_DST_RGB, gl.BLEND_SRC_ALPHA,
        gl.BLEND_DST_ALPHA, gl.BLEND_EQUATION_RGB, gl.BLEND_EQUATION_ALPHA
    ]
        .forEach(function(name) { kept.set(name, gl.getParameter(name)); });
    const wrap = function(method, keep) {
        const original = gl[method].bind(gl);
        gl[method] = function() {
            original.apply(null, arguments);
            keep.apply(null, arguments);
        };
    };
    wrap(
        'viewport', function(x, y, w, h) {
            kept.get(gl.VIEWPORT).set([ x, y, w, h ]);
        });
    wrap(
        'scissor', function(x, y, w, h) {
            kept.get(gl.SCISSOR_BOX).set([ x, y, w, h ]);
        });
    const blend = function(srcRgb, dstRgb, srcAlpha, dstAlpha) {
        kept.set(gl.BLEND_SRC_RGB, srcRgb);
        kept.set(gl.BLEND_DST_RGB, dstRgb);
        kept.set(gl.BLEND_SRC_ALPHA, srcAlpha);
        kept.set(gl.BLEND_DST_ALPHA, dstAlpha);
    };
    wrap(
        'blendFunc', function(src, dst) { blend(src, dst, src, dst); });
    wrap('blendFuncSeparate', blend);
    wrap(
        'blendEquation', function(mode) {
            kept.set(gl.BLEND_EQUATION_RGB, mode);
            kept.set(gl.BLEND_EQUATION_ALPHA, mode);
        });
    wrap(
        'blendEquationSeparate', function(rgb, alpha) {
            kept.set(gl.BLEND_EQUATION_RGB, rgb);
            kept.set(gl.BLEND_EQUATION_ALPHA, alpha);
        });
    const getParameter = gl.getParameter.bind(gl);
    gl.getParameter = function(name) {
        return kept.has(name) ? kept.get(name) : getParameter(name);
    };
});

// The page's one session, for the page's text field to call.
WebSession* pageSession = nullptr;

// The page's text field (index.html: #text-field) over the game's input field, in page pixels,
// with the field's character limit (0: none); hidden when `shown` is 0, and a focused field
// then lets go, so a phone's keyboard closes.
EM_JS(void, PlacePageTextField, (int shown, float left, float top, float width, float height, int limit), {
    const field = document.getElementById('text-field');
    if (!field) return;
    if (!shown) {
        if (document.activeElement == field) field.blur();
        field.hidden = true;
        return;
    }
    field.style.left = left + 'px';
    field.style.top = top + 'px';
    field.style.width = width + 'px';
    field.style.height = height + 'px';
    if (limit > 0)
        field.maxLength = limit;
    else
        field.removeAttribute('maxlength');
    field.hidden = false;
});

// The text the page's field shows: the game's field's own (a popup that opens with a name, or
// an edit cut to the character limit).
EM_JS(void, SetPageTextFieldText, (const char* text), {
    const field = document.getElementById('text-field');
    if (!field) return;
    const value = UTF8ToString(text);
    if (field.value != value) field.value = value;
});

// The page's text field reports to the game: its focus, its text after each edit, and enter.
// Its keys stop at the field, so SDL's keyboard listeners (on the window) do not type them a
// second time.
EM_JS(void, ListenToPageTextField, (), {
    const field = document.getElementById('text-field');
    if (!field) return;
    [ 'keydown', 'keypress', 'keyup' ].forEach(function(type) {
        field.addEventListener(
            type, function(event) {
                event.stopPropagation();
                if (type == 'keydown' && event.key == 'Enter' && !event.isComposing) {
                    event.preventDefault();
                    _racer_text_entered();
                    field.blur();
                }
            });
    });
    field.addEventListener(
        'focus', function() { _racer_text_focused(); });
    field.addEventListener(
        'input', function() {
            const size = lengthBytesUTF8(field.value) + 1;
            const buffer = _malloc(size);
            stringToUTF8(field.value, buffer, size);
            _racer_text_changed(buffer);
            _free(buffer);
        });
});

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

WebSession::WebSession(WebOptions options) : options_(std::move(options)) {}

WebSession::~WebSession() {
    if (pageSession == this) pageSession = nullptr;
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
    KeepGlStateQueriesLocal();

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
    // Measured by the time between animation frames (RunFrame), which is never below the
    // display's refresh: the budget leaves room for a frame late now and then, and a run that
    // keeps 60 frames a second keeps its level.
    painter_->StartQuality(options_.quality, kFrameBudgetSeconds);
    painter_->FollowRuns(options_.runWindow, options_.pauseWindow);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    // Typed text reaches the UI's input fields (the player's name): a computer's keys through
    // SDL, a phone's keyboard through the page's text field.
    SDL_StartTextInput();
    pageSession = this;
    ListenToPageTextField();
    lastFrameMs_ = emscripten_get_now();
    return true;
}

void WebSession::FollowPageSize() {
    // The canvas fills the page (its style says so); its pixels are the page's size times the
    // device pixel ratio, capped. SDL's window takes the same pixel size, so pointer positions
    // arrive in drawable pixels; the canvas's style size is set again after SDL's own.
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    cssWidth_ = cssWidth;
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

void WebSession::RunFrame(float dt, double intervalSeconds) {
    const double start = emscripten_get_now();
    PollEvents();
    gamepads_->Feed(*scene_);
    scene_->Tick(std::max(dt, 1e-4f));
    inputMapper_->ClearFrame();
    FollowInputField();
    const double drawStart = emscripten_get_now();
    painter_->Draw(*scene_, width_, height_, false);
    audio_->Sync(*scene_);
    // Where the frames go, smoothed over about half a second (the state's "timing").
    const auto smooth = [](double& mean, double value) { mean += (value - mean) * 0.05; };
    smooth(timing_.updateMs, drawStart - start);
    smooth(timing_.drawMs, emscripten_get_now() - drawStart);
    if (intervalSeconds > 0.0) smooth(timing_.intervalMs, intervalSeconds * 1000.0);
    // WebGL draws in the browser's own GPU process after this returns, so the program's busy
    // time leaves the drawing out; the time since the last animation frame holds both. At the
    // display's rate it is one refresh, longer when the drawing fell behind.
    painter_->AddFrameTime(std::max((emscripten_get_now() - start) / 1000.0, intervalSeconds));
}

void WebSession::Frame() {
    const double now = emscripten_get_now();
    // A long gap (a stalled page) is taken as one ordinary frame, not a leap of the run.
    const float dt = static_cast<float>(std::min(now - lastFrameMs_, 100.0) / 1000.0);
    lastFrameMs_ = now;
    RunFrame(dt, dt);
}

void WebSession::PageHidden() {
    if (!scene_) return;
    // The browser runs no more animation frames for a hidden page: the focus loss goes through a
    // frame now, so the run pauses and the game saves as it does when a phone's app is left.
    scene_->input().LoseFocus();
    RunFrame(1.0f / 60.0f, 0.0);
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
    // The program's update and drawing calls, and the time between animation frames (which holds
    // the browser's drawing in its GPU process as well), in milliseconds; the drawing scale.
    state["timing"] = {{"update", timing_.updateMs},
                       {"draw", timing_.drawMs},
                       {"interval", timing_.intervalMs},
                       {"scale", painter_->drawScale()}};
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

Engine::InputField* WebSession::ReachableInputField() {
    Engine::EventSystem& events = scene_->eventSystem();
    events.CollectElements(elements_);
    for (const Engine::UIElement& e : elements_) {
        Engine::InputField* field = e.object->GetComponent<Engine::InputField>();
        if (!field || !field->IsInteractable()) continue;
        // Reachable: a tap at its centre lands on it (or its text), not on a window above it.
        const Engine::Rect box = e.screenRect.Intersect(e.clipRect);
        if (box.width() <= 0.0f || box.height() <= 0.0f) continue;
        for (const Engine::SceneObject* hit = events.HitTest(box.center()); hit; hit = hit->Parent()) {
            if (hit != e.object) continue;
            const float scale = cssWidth_ > 0.0 ? static_cast<float>(width_ / cssWidth_) : 1.0f;
            pageFieldBox_[0] = box.min.x / scale;
            pageFieldBox_[1] = (static_cast<float>(height_) - box.max.y) / scale;
            pageFieldBox_[2] = box.width() / scale;
            pageFieldBox_[3] = box.height() / scale;
            return field;
        }
    }
    return nullptr;
}

void WebSession::FollowInputField() {
    // Looked for a few times a second while no field shows (a run shows none), every frame while
    // one does, so the page's field follows a popup that slides.
    if (!pageField_ && ++fieldSearchFrame_ < 6) return;
    fieldSearchFrame_ = 0;
    const float before[4] = {pageFieldBox_[0], pageFieldBox_[1], pageFieldBox_[2], pageFieldBox_[3]};
    Engine::InputField* field = ReachableInputField();
    if (!field) {
        if (pageField_) PlacePageTextField(0, 0.0f, 0.0f, 0.0f, 0.0f, 0);
        pageField_ = nullptr;
        return;
    }
    const bool moved = field != pageField_.Get() || !std::equal(before, before + 4, pageFieldBox_);
    if (moved)
        PlacePageTextField(1, pageFieldBox_[0], pageFieldBox_[1], pageFieldBox_[2], pageFieldBox_[3],
                           field->characterLimit);
    if (field != pageField_.Get() || field->text() != pageFieldText_) {
        pageFieldText_ = field->text();
        SetPageTextFieldText(pageFieldText_.c_str());
    }
    pageField_ = field;
}

void WebSession::PageTextFocused() {
    if (Engine::InputField* field = pageField_.Get(); field && field->IsInteractable())
        scene_->eventSystem().Focus(*field);
}

void WebSession::PageTextChanged(const std::string& text) {
    Engine::InputField* field = pageField_.Get();
    if (!field) return;
    if (field->IsInteractable()) scene_->eventSystem().Focus(*field);
    // The edit as a keyboard makes it: backspaces back to the common beginning (whole
    // characters), then the new characters. The next frame's text stream applies it.
    std::size_t same = 0;
    while (same < pageFieldText_.size() && same < text.size() && pageFieldText_[same] == text[same]) ++same;
    while (same > 0 && same < pageFieldText_.size() && IsContinuationByte(pageFieldText_[same])) --same;
    Engine::Input& input = scene_->input();
    for (std::size_t i = same; i < pageFieldText_.size(); ++i) {
        if (IsContinuationByte(pageFieldText_[i])) continue;
        input.KeyDown("backspace");
        input.KeyUp("backspace");
    }
    input.TypeText(std::string_view(text).substr(same));
    pageFieldText_ = text;
}

void WebSession::PageTextEntered() {
    if (!pageField_) return;
    scene_->input().KeyDown("enter");
    scene_->input().KeyUp("enter");
}

void WebSession::PageShown() {
    lastFrameMs_ = emscripten_get_now();
}

}  // namespace Web

// The page's text field's calls (ListenToPageTextField).
extern "C" {
EMSCRIPTEN_KEEPALIVE void racer_text_focused() {
    if (Web::pageSession) Web::pageSession->PageTextFocused();
}
EMSCRIPTEN_KEEPALIVE void racer_text_changed(const char* text) {
    if (Web::pageSession && text) Web::pageSession->PageTextChanged(text);
}
EMSCRIPTEN_KEEPALIVE void racer_text_entered() {
    if (Web::pageSession) Web::pageSession->PageTextEntered();
}
}
