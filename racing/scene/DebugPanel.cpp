/*
 * Builds the debug controls on the given canvas and returns the module that drives them. The
 * module sits on the panel itself; its fields receive the inputs and texts as they are made, and
 * the panel's buttons call its methods. The in-game log and the button that opens the panel hang
 * on the canvas instead, so they do not depend on the panel being shown.
 */
#include "core/Scene.h"
#include "debug/DebugModule.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace Racing {

Framework::DebugModule& BuildDebugPanel(Engine::SceneObject& canvas) {
    Engine::Image& panelImage =
        MakeImage(canvas, "DebugPanel", {0.0f, 0.0f}, {520.0f, 900.0f}, Palette::Backdrop);
    Engine::SceneObject& panel = panelImage.object();
    panel.SetActive(false);
    auto& debug = panel.AddComponent<Framework::DebugModule>();
    MakeLabel(panel, "Title", "DEBUG", {0.0f, 410.0f}, {300.0f, 60.0f}, 36.0f);
    debug.screenWidthInput =
        MakeInputField(panel, "ScreenWidthInput", {-110.0f, 330.0f}, {180.0f, 60.0f}, "width");
    debug.screenHeightInput =
        MakeInputField(panel, "ScreenHeightInput", {110.0f, 330.0f}, {180.0f, 60.0f}, "height");
    // The five button rows step down by 75 units, from 250 to -50, so a height of 64 leaves a gap
    // of 11 between them.
    const Engine::Vector2 buttonSize{460.0f, 64.0f};
    MakeButton(panel, "SetResolutionButton", "SET RESOLUTION", {0.0f, 250.0f}, buttonSize, Palette::Button)
        .onClick.Bind(debug, &Framework::DebugModule::SetScreenResolution);
    MakeButton(panel, "ShowLogButton", "SHOW LOG", {0.0f, 175.0f}, buttonSize, Palette::Button)
        .onClick.Bind(debug, &Framework::DebugModule::ShowLogOnClick);
    // Made with an empty caption, because the visible text is a separate label that the module
    // holds as showIngameLogText.
    Engine::Button& ingame =
        MakeButton(panel, "ShowIngameLogButton", "", {0.0f, 100.0f}, buttonSize, Palette::Button);
    ingame.onClick.Bind(debug, &Framework::DebugModule::ShowInGameLogButtonOnClick);
    debug.showIngameLogText =
        MakeLabel(ingame.object(), "Caption", "Show Ingame Log", {0.0f, 0.0f}, buttonSize, 26.0f);
    MakeButton(panel, "ByPassRewardedAdButton", "BYPASS REWARDED ADS", {0.0f, 25.0f}, buttonSize,
               Palette::Button)
        .onClick.Bind(debug, &Framework::DebugModule::ByPassRewardedAdOnClick);
    MakeButton(panel, "ResetPlayerDataButton", "RESET PLAYER DATA", {0.0f, -50.0f}, buttonSize,
               Palette::Danger)
        .onClick.Bind(debug, &Framework::DebugModule::ResetPlayerData);

    Engine::Image& log = MakeImage(panel, "LogPanel", {0.0f, -280.0f}, {500.0f, 360.0f}, Palette::Panel);
    debug.LogPanel = log.object();
    debug.debugLogText = MakeLabel(log.object(), "LogText", "", {0.0f, 0.0f}, {480.0f, 340.0f}, 14.0f);
    debug.debugLogText->alignment = Engine::TextAnchor::LowerLeft;
    log.object().SetActive(false);

    // A child of the canvas, so closing the panel does not hide this log.
    Engine::Text& ingameLog =
        MakeLabel(canvas, "IngameDebugLog", "", {-120.0f, 200.0f}, {280.0f, 400.0f}, 14.0f);
    ingameLog.alignment = Engine::TextAnchor::LowerLeft;
    ingameLog.object().SetActive(false);
    debug.ingameDebugLogText = ingameLog;

    Engine::SceneObject* panelObject = &panel;
    // As a child of the panel this button would vanish with it and could not open it again. The
    // handler looks the panel up through its Ref on each click and does nothing when that yields
    // null.
    MakeButton(canvas, "DebugButton", "DBG", {-240.0f, -462.0f}, {56.0f, 30.0f}, {0.3f, 0.3f, 0.35f, 0.6f},
               [ref = Engine::Ref<Engine::SceneObject>(panelObject)] {
                   if (Engine::SceneObject* p = ref.Get()) p->SetActive(!p->activeSelf());
               });
    return debug;
}

}  // namespace Racing
