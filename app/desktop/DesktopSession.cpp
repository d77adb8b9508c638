#include "desktop/DesktopSession.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "assets/AssetFolder.h"
#include "core/Scene.h"
#include "desktop/AudioPlayer.h"
#include "desktop/DemoScene.h"
#include "desktop/Gamepad.h"
#include "desktop/InputMapper.h"
#include "desktop/InputScript.h"
#include "desktop/LogFile.h"
#include "desktop/QuietLibraries.h"
#include "desktop/ScreenshotFolder.h"
#include "desktop/Window.h"
#include "desktop/WindowState.h"
#include "drawing/Fonts.h"
#include "drawing/FramePainter.h"
#include "drawing/Screenshot.h"
#include "drawing/UiDrawer.h"
#include "input/Input.h"
#include "log/Console.h"
#include "services/Services.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace Desktop {
namespace {

// Counts the calling thread alone, so sleeping adds nothing, and neither does work that a driver
// does on its own threads.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Turns a difference of two performance counter readings into seconds.
double Seconds(std::uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// A seed from the system's random source, for a launch without --seed.
std::uint64_t FreshSeed() {
    std::random_device source;
    return (static_cast<std::uint64_t>(source()) << 32) ^ static_cast<std::uint64_t>(source());
}

}  // namespace

DesktopSession::DesktopSession(DesktopOptions options) : options_(std::move(options)) {}

DesktopSession::~DesktopSession() {
    if (window_ && window_->Handle() && !options_.windowStateFile.empty() &&
        options_.screenshotPath.empty()) {
        windowed_.fullscreen = window_->IsFullscreen();
        WriteWindowState(options_.windowStateFile, windowed_);
    }
    // The demo scene goes before the sound and the GL objects that mirror it (a program's own
    // scene outlives the session).
    demoScene_.reset();
    scene_ = nullptr;
    audio_.reset();
    gamepads_.reset();
    if (imguiPlatformReady_) ImGui_ImplSDL2_Shutdown();
    painter_.reset();
    window_.reset();
    SDL_Quit();
}

bool DesktopSession::Open() {
    std::optional<WindowState> remembered;
    if (!options_.windowStateFile.empty() && !options_.windowSizeGiven && !options_.fullscreen &&
        options_.screenshotPath.empty())
        remembered = ReadWindowState(options_.windowStateFile);
    if (remembered) {
        options_.windowWidth = remembered->width;
        options_.windowHeight = remembered->height;
        options_.fullscreen = remembered->fullscreen;
    }
    window_ = std::make_unique<Window>();
    const VideoStart video =
        window_->Open("Racer", options_.windowWidth, options_.windowHeight, options_.fullscreen);
    noDisplay_ = video == VideoStart::NoDisplay;
    if (video != VideoStart::Started) return false;
    if (remembered) SDL_SetWindowPosition(window_->Handle(), remembered->x, remembered->y);
    windowed_ = {remembered ? remembered->x : 0, remembered ? remembered->y : 0, options_.windowWidth,
                 options_.windowHeight, options_.fullscreen};

    painter_ = std::make_unique<Drawing::FramePainter>();
    if (!painter_->Open(Drawing::FramePainter::Api::Gl33,
                        {[] { ImGui_ImplSDL2_NewFrame(); }, [this] { DrawOverlays(); }}))
        return false;
    ImGui_ImplSDL2_InitForOpenGL(window_->Handle(), window_->GlContext());
    imguiPlatformReady_ = true;

    QuietLibraries(options_.verbose);
    audio_ = std::make_unique<AudioPlayer>(
        options_.soundsFolder.empty() ? Engine::AssetFolder().Root() / "Sounds" : options_.soundsFolder);
    audio_->Open(options_.soundRecording);

    inputMapper_ = std::make_unique<InputMapper>();
    gamepads_ = std::make_unique<Gamepads>(options_.runWindow);
    gamepads_->Open();
    script_ = std::make_unique<InputScript>();
    if (!options_.inputScript.empty() && !script_->Parse(options_.inputScript)) return false;

    if (options_.makeScene) {
        scene_ = options_.makeScene();
        if (!scene_) {
            Warn("the program made no scene to run");
            return false;
        }
    } else {
        demoScene_ = std::make_unique<Engine::Scene>();
        BuildDemoScene(*demoScene_);
        scene_ = demoScene_.get();
    }
    // Seeded before anything in the scene begins, so a seeded window replays its headless run;
    // without --seed every launch plays another road, and the log keeps the seed to replay it.
    const std::uint64_t seed = options_.seed ? *options_.seed : FreshSeed();
    scene_->random().Seed(seed);
    Engine::Console::Debug("random seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) +
                           " replays it)");
    scene_->services().fullScreen = window_->IsFullscreen();
    // The settings name the keys as the player's keyboard prints them.
    scene_->input().keyLabeler = &InputMapper::KeyLabel;
    // A frame of the window never waits for a service's answer (a database, a network).
    scene_->SetAwaitPromisedAnswers(false);
    FollowWindowSize();
    // The canvases learn the screen they cover before anything runs.
    scene_->services().SetScreenSize(width_, height_);
    Engine::Canvas::SetScreenSize(*scene_, {static_cast<float>(width_), static_cast<float>(height_)});
    if (options_.startScene) {
        if (!options_.startScene(*scene_)) return false;
    } else if (!scene_->HasBegun()) {
        scene_->Begin();
    }
    if (!options_.dev) HideDeveloperTools();
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_->Handle()), &mode) == 0)
        refreshRate_ = mode.refresh_rate;
    // The quality: --quality when given (the settings show it), else the player's stored choice.
    if (options_.quality) scene_->services().quality = ChoiceOf(*options_.quality);
    FollowQualityChoice();
    painter_->FollowRuns(options_.runWindow, options_.pauseWindow);
    SDL_StartTextInput();
    lastFrame_ = SDL_GetPerformanceCounter();
    return true;
}

Engine::QualityChoice DesktopSession::ChoiceOf(Drawing::QualityLevel level) {
    switch (level) {
        case Drawing::QualityLevel::Low:
            return Engine::QualityChoice::Low;
        case Drawing::QualityLevel::Medium:
            return Engine::QualityChoice::Medium;
        case Drawing::QualityLevel::High:
            return Engine::QualityChoice::High;
    }
    return Engine::QualityChoice::Automatic;
}

// The settings' quality button: a new choice restarts the painter's quality from it (automatic
// measures afresh).
void DesktopSession::FollowQualityChoice() {
    const Engine::QualityChoice choice = scene_->services().quality;
    if (appliedQuality_ && *appliedQuality_ == choice) return;
    appliedQuality_ = choice;
    std::optional<Drawing::QualityLevel> fixed;
    if (choice == Engine::QualityChoice::Low) fixed = Drawing::QualityLevel::Low;
    if (choice == Engine::QualityChoice::Medium) fixed = Drawing::QualityLevel::Medium;
    if (choice == Engine::QualityChoice::High) fixed = Drawing::QualityLevel::High;
    painter_->StartQuality(fixed, FrameStep());
}

// Keeps the window and the scene in agreement in both directions: first it applies what the game
// asked for, then it reads back the resulting size. It runs once in Open() and after the events of
// each frame, so a resize is known before the tick that follows it.
void DesktopSession::FollowWindowSize() {
    Engine::Services& services = scene_->services();
    // What the game asked of the window: a size, full screen or not.
    if (std::optional<Engine::ResolutionRequest> request = services.TakeResolutionRequest()) {
        if (request->fullScreen != window_->IsFullscreen()) window_->ToggleFullscreen();
        if (!request->fullScreen) SDL_SetWindowSize(window_->Handle(), request->width, request->height);
        // Storing the request's choice in the field keeps the comparison below from undoing the
        // switch just made.
        services.fullScreen = request->fullScreen;
    }
    if (services.fullScreen != window_->IsFullscreen()) window_->ToggleFullscreen();
    window_->SetSwapInterval(std::clamp(services.vSyncCount, 0, 4));

    // Width() and Height() are used as pixels, while SDL_GetWindowSize gives window units, in
    // which the mouse is reported. On a dense display the two differ: 1080 pixels over 540 units
    // give a scale of 2 for the pointer.
    const int w = window_->Width(), h = window_->Height();
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(window_->Handle(), &pointsW, &pointsH);
    // The windowed place and size, kept for the next run while in full screen.
    if (!window_->IsFullscreen() && !(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_MINIMIZED)) {
        SDL_GetWindowPosition(window_->Handle(), &windowed_.x, &windowed_.y);
        windowed_.width = pointsW;
        windowed_.height = pointsH;
    }
    inputMapper_->SetDrawableSize(w, h);
    inputMapper_->SetScale(pointsW > 0 ? static_cast<float>(w) / static_cast<float>(pointsW) : 1.0f,
                           pointsH > 0 ? static_cast<float>(h) / static_cast<float>(pointsH) : 1.0f);
    // A size of zero, as a minimised window may report, is ignored and the last usable size stays.
    // The scene hears of real changes alone.
    if (w > 0 && h > 0 && (w != width_ || h != height_)) {
        width_ = w;
        height_ = h;
        services.SetScreenSize(w, h);
        Engine::Canvas::SetScreenSize(*scene_, {static_cast<float>(w), static_cast<float>(h)});
    }
}

void DesktopSession::PollEvents() {
    ImGuiIO& io = ImGui::GetIO();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (gamepads_->Handle(event)) continue;
        if (event.type == SDL_QUIT) quit_ = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        // Leaving the window or minimising it pauses a run, as a phone does when the game goes
        // to the background.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                              event.window.event == SDL_WINDOWEVENT_MINIMIZED))
            scene_->input().LoseFocus();
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_F11) OwnKey("F11");
            if (key == SDLK_F1) OwnKey("F1");
            if (key == SDLK_F2) OwnKey("F2");
            if (key == SDLK_F12) OwnKey("F12");
        }
        // An open developer panel under the pointer (or with a text field) keeps its input.
        const bool mouseEvent = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                                event.type == SDL_MOUSEWHEEL;
        const bool keyEvent =
            event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
        if ((mouseEvent && io.WantCaptureMouse) || (keyEvent && io.WantTextInput)) continue;
        inputMapper_->Handle(event, scene_->input());
    }
    FollowWindowSize();
}

bool DesktopSession::OwnKey(const std::string& key) {
    if (key == "F11")
        scene_->services().fullScreen = !window_->IsFullscreen();
    else if (key == "F1")
        TogglePanel(0);
    else if (key == "F2")
        TogglePanel(1);
    else if (key == "F12")
        userShotPending_ = true;
    else
        return false;
    return true;
}

// The index must be 0 or 1, the two entries of panelOpen_ that DrawFrame() looks at. A panel with
// a button is opened by the scene itself through a click; one without is opened by flipping its
// flag.
void DesktopSession::TogglePanel(std::size_t index) {
    if (index < options_.panels.size() && !options_.panels[index].button.empty()) {
        const std::string& name = options_.panels[index].button;
        // A hidden developer button still opens its panel: shown for the click, hidden again.
        for (const Engine::Ref<Engine::SceneObject>& ref : developerObjects_) {
            Engine::SceneObject* object = ref.Get();
            // Passes over objects that were destroyed, bear another name or are already active. A
            // visible button needs no such help and is clicked by the plain call after the loop.
            if (!object || object->name() != name || object->activeSelf()) continue;
            object->SetActive(true);
            const bool clicked = scene_->eventSystem().ClickButtonNamed(name);
            // The object is hidden again whether or not the click landed. If it didn't, the search
            // goes on, as several objects may share the name.
            object->SetActive(false);
            if (clicked) return;
        }
        if (scene_->eventSystem().ClickButtonNamed(name)) return;
        Engine::Console::Error("desktop: the panel button '" + options_.panels[index].button +
                               "' is not shown");
        return;
    }
    panelOpen_[index] = !panelOpen_[index];
}

// The frame rate the game asked for; -1 leaves the platform's: the display's refresh rate
// divided by the vertical sync count (60 when the display does not say).
static int TargetFrameRate(const Engine::Services& services, int refreshRate) {
    if (services.targetFrameRate > 0) return services.targetFrameRate;
    const int refresh = refreshRate > 0 ? refreshRate : 60;
    // A 144 Hz display with a sync count of 2 gives 72, and with a count of 0 the answer is 60
    // whatever the display does. The lower bound of 1 keeps a large count from giving zero, by
    // which the callers would divide.
    return services.vSyncCount > 0 ? std::max(1, refresh / services.vSyncCount) : 60;
}

float DesktopSession::FrameStep() const {
    return 1.0f / static_cast<float>(TargetFrameRate(scene_->services(), refreshRate_));
}

void DesktopSession::Pace(std::uint64_t frameStart) {
    if (unpaced_) return;
    // The swap waits for the display where vertical sync works; the wait here covers the rest
    // (no sync, a virtual display, a rate below the display's).
    const double budget = 1.0 / TargetFrameRate(scene_->services(), refreshRate_);
    // Sleeps through most of the remaining time and then polls the clock, because SDL_Delay counts
    // whole milliseconds and may wake late. With 10.5 ms left it asks for 9 ms; the last 2 ms are
    // spent in the loop without sleeping.
    for (;;) {
        const double spent = Seconds(SDL_GetPerformanceCounter() - frameStart);
        if (spent >= budget) break;
        const double left = budget - spent;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    }
}

// Carries out the script verbs that concern the session and not the scene. Frame() calls it
// through the script's Feed, before the tick and the drawing of the same frame.
void DesktopSession::ScriptAction(const std::string& verb, const std::string& argument) {
    if (verb == "shot") {
        // Just the file name is noted, since this frame isn't drawn yet; Frame() saves the picture
        // after drawing. A second shot in the same frame replaces the first.
        pendingShot_ = argument;
        return;
    }
    if (verb == "mark") {
        // Where this frame is in the sound: a recording of a real-time run is read at the frames
        // it names, however unevenly a loaded machine draws them.
        std::printf("mark %s at %.4f s of the sound\n", argument.c_str(), audio_->ClockSeconds());
        std::fflush(stdout);
        return;
    }
    if (verb == "pad") {
        if (!gamepads_->Script(argument))
            Engine::Console::Error("desktop: input script: pad " + argument + " failed");
        return;
    }
    // Window actions are pushed into SDL's queue and so take the same way through PollEvents() as
    // real ones, one frame later. An unknown argument leaves the event's kind at zero,
    // SDL_WINDOWEVENT_NONE, which changes nothing there.
    if (verb != "window") return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window_->Handle());
    if (argument == "focus-lost") event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    if (argument == "focus-gained") event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    if (argument == "minimised") event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    if (argument == "close") event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

void DesktopSession::ReportLayout(const std::string& file) {
    // One line per shown button and text: its screen rectangle and the mask it is drawn inside
    // (pixels, y upwards), for tests that check a layout fits the window.
    scene_->eventSystem().CollectElements(layoutElements_);
    char line[512];
    for (const Engine::UIElement& e : layoutElements_) {
        const Engine::Button* button = e.object->GetComponent<Engine::Button>();
        const Engine::Text* text = e.object->GetComponent<Engine::Text>();
        // A button counts while it can be pressed, a text while it has visible letters. An object
        // with both is listed as a button, and a button that can't be pressed may still appear
        // through its text.
        const bool shownButton = button && button->IsInteractable();
        const bool shownText =
            text && text->IsActiveAndEnabled() && !text->text.empty() && text->color.w > 0.0f;
        if (!shownButton && !shownText) continue;
        const Engine::Rect& r = e.screenRect;
        const Engine::Rect& c = e.clipRect;
        // snprintf cuts a line that would not fit into the buffer, so a very long object name
        // shortens the report and does not overrun it.
        std::snprintf(
            line, sizeof line, "desktop: layout %s: %s %s %.1f %.1f %.1f %.1f clip %.1f %.1f %.1f %.1f",
            file.c_str(), shownButton ? "button" : "text", e.object->name().c_str(),
            static_cast<double>(r.min.x), static_cast<double>(r.min.y), static_cast<double>(r.max.x),
            static_cast<double>(r.max.y), static_cast<double>(c.min.x), static_cast<double>(c.min.y),
            static_cast<double>(c.max.x), static_cast<double>(c.max.y));
        Engine::Console::Info(line);
    }
    Engine::Console::Info("desktop: layout " + file + ": window " + std::to_string(width_) + " " +
                          std::to_string(height_) + " shows " + ShownWindows());
}

void DesktopSession::HideDeveloperTools() {
    for (const std::string& name : options_.developerObjects)
        if (Engine::SceneObject* object = scene_->Find(name)) {
            // The reference is kept so that TogglePanel() can show the object for a click later,
            // even though it is hidden now. Names that the scene lacks are passed over.
            developerObjects_.emplace_back(object);
            object->SetActive(false);
        }
}

// A window here is an active direct child of an active root object with a canvas, such as TopBar
// or PlayButton in the demo scene. Deeper objects aren't listed, and neither are canvases below
// another object.
std::string DesktopSession::ShownWindows() const {
    std::string names;
    for (const Engine::SceneObject* root : scene_->Roots()) {
        if (!root->activeInHierarchy() || !root->GetComponent<Engine::Canvas>()) continue;
        for (const Engine::SceneObject* window : root->Children()) {
            if (!window->activeInHierarchy()) continue;
            if (!names.empty()) names += ", ";
            names += window->name();
        }
    }
    return names.empty() ? "none" : names;
}

Drawing::QualityLevel DesktopSession::quality() const {
    return painter_->quality();
}

float DesktopSession::drawScale() const {
    return painter_->drawScale();
}

// F12: the frame as a PNG in the pictures folder, and a note on the screen saying where.
void DesktopSession::SaveUserScreenshot() {
    const std::filesystem::path folder = PicturesFolder(ProcessEnvironment());
    std::error_code error;
    if (folder.empty() || (std::filesystem::create_directories(folder, error), error)) {
        Notice("Screenshot not saved: no pictures folder" +
               (folder.empty() ? std::string() : " (" + folder.string() + ": " + error.message() + ")"));
        return;
    }
    const std::filesystem::path file = ScreenshotFile(folder, std::chrono::system_clock::now());
    if (!Drawing::SaveScreenshot(file.string(), width_, height_)) {
        Notice("Screenshot not saved: " + file.string() + " cannot be written");
        return;
    }
    // The home folder as "~", so the note stays short.
    std::string shown = file.string();
    if (const std::optional<std::string> home = ProcessEnvironment()("HOME");
        home && home->size() > 1 && shown.rfind(*home + "/", 0) == 0)
        shown.replace(0, home->size(), 1, '~');
    Notice("Screenshot saved to " + shown);
}

void DesktopSession::Notice(std::string text) {
    Engine::Console::Info("desktop: " + text);
    notice_ = std::move(text);
    noticeUntil_ = Seconds(SDL_GetPerformanceCounter()) + kNoticeSeconds;
}

void DesktopSession::DrawOverlays() {
    for (std::size_t i = 0; i < 2; ++i) {
        if (!panelOpen_[i]) continue;
        if (i < options_.panels.size() && options_.panels[i].draw) {
            options_.panels[i].draw(*scene_);
        } else {
            ImGui::SetNextWindowPos(ImVec2(12.0f, 12.0f + 90.0f * static_cast<float>(i)),
                                    ImGuiCond_FirstUseEver);
            if (ImGui::Begin(i == 0 ? "Debug (F1)" : "Tuning (F2)", &panelOpen_[i])) {
                ImGui::Text("%.1f frames per second", static_cast<double>(ImGui::GetIO().Framerate));
                ImGui::Text("%d objects", scene_->ObjectCount());
            }
            ImGui::End();
        }
    }
    if (options_.autopilot) {
        ImDrawList* overlay = ImGui::GetForegroundDrawList();
        ImFont* font = painter_->fonts().Pick(18.0f, true);
        const ImVec2 size = font->CalcTextSizeA(18.0f, 1e9f, 0.0f, "AUTOPILOT");
        const ImVec2 at((static_cast<float>(width_) - size.x) * 0.5f, static_cast<float>(height_) - 30.0f);
        overlay->AddRectFilled(ImVec2(at.x - 10.0f, at.y - 4.0f),
                               ImVec2(at.x + size.x + 10.0f, at.y + size.y + 4.0f), IM_COL32(0, 0, 0, 110),
                               8.0f);
        overlay->AddText(font, 18.0f, at, IM_COL32(255, 255, 255, 220), "AUTOPILOT");
    }
    if (!notice_.empty()) {
        // A toast at the bottom of the window, fading out over its last half second.
        const double left = noticeUntil_ - Seconds(SDL_GetPerformanceCounter());
        if (left <= 0.0) {
            notice_.clear();
        } else {
            const float alpha = static_cast<float>(std::min(1.0, left / 0.5));
            ImDrawList* overlay = ImGui::GetForegroundDrawList();
            const float pixels =
                std::clamp(static_cast<float>(std::min(width_, height_)) / 30.0f, 13.0f, 24.0f);
            ImFont* font = painter_->fonts().Pick(pixels, true);
            const float wrap = static_cast<float>(width_) * 0.9f;
            const ImVec2 size = font->CalcTextSizeA(pixels, 1e9f, wrap, notice_.c_str());
            const ImVec2 at((static_cast<float>(width_) - size.x) * 0.5f, static_cast<float>(height_) * 0.4f);
            overlay->AddRectFilled(ImVec2(at.x - pixels * 0.8f, at.y - pixels * 0.5f),
                                   ImVec2(at.x + size.x + pixels * 0.8f, at.y + size.y + pixels * 0.5f),
                                   IM_COL32(10, 12, 24, static_cast<int>(210 * alpha)), pixels * 0.6f);
            overlay->AddText(font, pixels, at, IM_COL32(255, 255, 255, static_cast<int>(240 * alpha)),
                             notice_.c_str(), nullptr, wrap);
        }
    }
    if (const std::optional<Engine::Rect> focus = gamepads_->FocusRect(*scene_)) {
        // The gamepad's focus: a bright frame around the button that A presses.
        const float h = static_cast<float>(height_);
        ImGui::GetForegroundDrawList()->AddRect(ImVec2(focus->min.x - 4.0f, h - focus->max.y - 4.0f),
                                                ImVec2(focus->max.x + 4.0f, h - focus->min.y + 4.0f),
                                                IM_COL32(255, 255, 255, 235), 10.0f, 0, 4.0f);
    }
}

bool DesktopSession::Frame() {
    if (quit_) return false;
    const std::uint64_t frameStart = SDL_GetPerformanceCounter();
    const double cpuStart = ThreadCpuSeconds();
    PollEvents();
    if (quit_) return false;
    FollowQualityChoice();

    const long long frame = scene_->time().frameCount;
    if (!script_->Empty())
        script_->Feed(
            frame, static_cast<float>(width_), static_cast<float>(height_), scene_->input(),
            [this](const std::string& name) { return painter_->ui().FindElement(*scene_, name); },
            [this](const std::string& key) { return OwnKey(key); },
            [this](const std::string& verb, const std::string& argument) { ScriptAction(verb, argument); });
    gamepads_->Feed(*scene_);
    gamepads_->AdvanceScript();
    if (options_.beforeFrame) options_.beforeFrame(*scene_);

    // A fixed step when a number of frames is run (screenshots and recordings replay the same
    // way every time, however fast the machine draws); otherwise the time the last frame took.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const bool fixedStep = unpaced_ || options_.frames > 0;
    const float dt = fixedStep ? FrameStep() : static_cast<float>(Seconds(now - lastFrame_));
    lastFrame_ = now;
    const std::uint64_t tickStart = SDL_GetPerformanceCounter();
    if (options_.tick)
        options_.tick(*scene_, std::max(dt, 1e-4f));
    else
        scene_->Tick(std::max(dt, 1e-4f));
    const std::uint64_t tickEnd = SDL_GetPerformanceCounter();
    inputMapper_->ClearFrame();

    stats_.redrawnWindows += painter_->Draw(*scene_, width_, height_, redrawWhole_);
    audio_->Sync(*scene_);
    audio_->Render(dt);  // a recording takes this frame's step of sound
    if (!pendingShot_.empty()) {
        if (!Drawing::SaveScreenshot(pendingShot_, width_, height_)) screenshotFailed_ = true;
        ReportLayout(pendingShot_);
        pendingShot_.clear();
    }
    if (userShotPending_) {
        userShotPending_ = false;
        SaveUserScreenshot();
    }
    // The game asked to end (its Quit button): every write of the player data is already
    // committed, so the window closes after this frame.
    if (scene_->services().QuitRequested()) quit_ = true;

    ++stats_.frames;
    const bool last = options_.frames > 0 && stats_.frames >= options_.frames;
    if (last && !options_.screenshotPath.empty())
        screenshotFailed_ = !Drawing::SaveScreenshot(options_.screenshotPath, width_, height_);
    window_->Swap();
    const std::uint64_t frameEnd = SDL_GetPerformanceCounter();
    painter_->AddFrameTime(Seconds(frameEnd - frameStart));
    Pace(frameStart);

    stats_.updateSeconds += Seconds(tickEnd - tickStart);
    stats_.renderSeconds += Seconds(frameEnd - tickEnd);
    stats_.wallSeconds += Seconds(SDL_GetPerformanceCounter() - frameStart);
    stats_.cpuSeconds += ThreadCpuSeconds() - cpuStart;
    return !last;
}

}  // namespace Desktop
