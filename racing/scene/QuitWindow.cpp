#include "core/Scene.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"
#include "windows/QuitPopup.h"

namespace Racing {

using Framework::UIAnimType;

Framework::QuitPopup& BuildQuitPopup(Engine::SceneObject& canvas) {
    auto& popup = MakeWindow<Framework::QuitPopup>(canvas, "QuitPopup");
    Engine::SceneObject& root = popup.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 40.0f}, {420.0f, 300.0f}, Palette::Panel);
    MakeLabel(panel.object(), "Title", "Quit the game?", {0.0f, 70.0f}, {360.0f, 70.0f}, 40.0f);
    // Both buttons are 170 wide and sit at -95 and 95, so 20 units stay free between them.
    MakeButton(panel.object(), "QuitConfirmButton", "QUIT", {-95.0f, -60.0f}, {170.0f, 80.0f},
               Palette::Danger)
        .onClick.Bind(popup, &Framework::QuitPopup::QuitOnClick);
    MakeButton(panel.object(), "QuitStayButton", "STAY", {95.0f, -60.0f}, {170.0f, 80.0f}, Palette::Button)
        .onClick.Bind(popup, &Framework::QuitPopup::StayOnClick);
    AddElement(popup, backdrop.object(), UIAnimType::FadeAnim);
    // The title and both buttons are children of the panel, so they scale with it and need no
    // elements of their own.
    AddElement(popup, panel.object(), UIAnimType::ScaleUp);
    return popup;
}

void AddQuitControls(Framework::MainMenu& menu, Framework::QuitPopup& popup) {
    Engine::SceneObject& root = menu.object();
    Engine::Button& quit =
        MakeButton(root, "QuitButton", "QUIT", {-30.0f, 445.0f}, {100.0f, 46.0f}, Palette::Danger);
    // It asks first, as escape does.
    quit.onClick.AddListener([popup = Engine::Ref<Framework::QuitPopup>(popup)] {
        if (popup && !popup->object().activeSelf()) popup->OpenDialog();
    });
    // Not one of the menu's animated elements: it stands in its corner while the menu plays in and
    // out, and the menu's timings stay as they were.
    root.AddComponent<Framework::QuitOnEscape>().popup = popup;
}

}  // namespace Racing
