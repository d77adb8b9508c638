/*
 * Keeps two bounded logs as text, copies them whole into their labels after each append, and
 * carries out the debug panel's buttons. Lines reach the panel log directly through WriteToDebug
 * or through the console subscription, and both paths end in AppendToPanel. Labels, inputs and
 * modules are looked up at each use, so a missing one skips its step while the logs still record.
 */
#include "debug/DebugModule.h"

#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "services/Services.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace Framework {

namespace {

constexpr int kFallbackWidth = 800;
constexpr int kFallbackHeight = 1280;
// A side longer than this many pixels is no screen any front end can open.
constexpr int kMaxScreenSide = 16384;

// The text as a usable screen side in pixels (read as the tuning panel reads whole numbers), or
// `fallback` when it is no whole number or one no screen can have (zero, negative, absurdly large).
int ParseOr(std::string_view text, int fallback) {
    const std::optional<int> value = Engine::ParseInt(text);
    // Both ends count as usable: "1" and "16384" pass, "0" and "16385" give the fallback.
    return value && *value > 0 && *value <= kMaxScreenSide ? *value : fallback;
}

}  // namespace

void DebugModule::WriteToDebug(std::string_view DebugText, bool Error, bool WriteToConsole) {
    if (WriteToConsole) {
        if (Error) {
            Engine::Console::Error(DebugText);
        } else {
            Engine::Console::Info(DebugText);
        }
    }
    // The panel gets the line whether or not the console did; `Error` only picks the console
    // level, so it has no effect without `WriteToConsole`.
    AppendToPanel(DebugText);
}

void DebugModule::AppendToPanel(std::string_view text) {
    panelLog.Append(text);
    // The label takes the whole text, not just the new line, because a full log also drops lines
    // from its beginning.
    if (Engine::Text* label = debugLogText.Get()) label->text = panelLog.Text();
}

void DebugModule::ListenToConsole() {
    // The callback holds a bare `this`, so the subscription must not outlive the module; OnDestroy
    // cancels it.
    consoleSubscription = Engine::ConsoleSubscription(
        [this](Engine::LogLevel, std::string_view text, Engine::LogTarget target) {
            if (target != Engine::LogTarget::Console) AppendToPanel(text);
        });
}

void DebugModule::WriteToDebug(std::string_view DebugText, int line) {
    const std::string number = Engine::ToText(line);
    ingameLog.Append({number, ". ", DebugText});
    if (Engine::Text* label = ingameDebugLogText.Get()) label->text = ingameLog.Text();
}

void DebugModule::ShowLogOnClick() {
    if (Engine::SceneObject* panel = LogPanel.Get()) panel->SetActive(true);
}

void DebugModule::ShowInGameLogButtonOnClick() {
    if (Engine::Text* log = ingameDebugLogText.Get()) {
        Engine::SceneObject& object = log->object();
        // Toggles what is seen, not the object's own flag: under an inactive parent this switches
        // the object on, yet it stays hidden and the caption still offers "Show".
        object.SetActive(!object.activeInHierarchy());
    }
    RefreshShowIngameLogCaption();
}

void DebugModule::RefreshShowIngameLogCaption() {
    Engine::Text* caption = showIngameLogText.Get();
    if (!caption) return;
    const Engine::Text* log = ingameDebugLogText.Get();
    caption->text = log && log->object().activeInHierarchy() ? "Hide Ingame Log" : "Show Ingame Log";
}

void DebugModule::ResetPlayerData() {
    if (playerData) playerData->ResetPlayerData();
}

void DebugModule::SetScreenResolution() {
    const std::string widthText = screenWidthInput ? screenWidthInput->text() : std::string();
    const std::string heightText = screenHeightInput ? screenHeightInput->text() : std::string();
    Engine::Console::Debug(widthText + "x" + heightText);
    // Each side falls back separately: "1080" and "abc" give 1080x1280.
    const int width = ParseOr(widthText, kFallbackWidth);
    const int height = ParseOr(heightText, kFallbackHeight);
    Engine::Console::Debug(Engine::ToText(width) + "x" + Engine::ToText(height));
    scene().services().SetResolution(width, height, false);
}

void DebugModule::ByPassRewardedAdOnClick() {
    if (ads) ads->bypassRewardedAds = true;
}

void DebugModule::OnEnable() {
    const auto& services = scene().services();
    if (Engine::InputField* input = screenWidthInput.Get())
        input->SetText(Engine::ToText(services.ScreenWidth()));
    if (Engine::InputField* input = screenHeightInput.Get())
        input->SetText(Engine::ToText(services.ScreenHeight()));
    RefreshShowIngameLogCaption();
}

}  // namespace Framework
