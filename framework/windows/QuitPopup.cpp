/*
 * Ends the game through the scene's services, either directly or by way of a popup that Escape
 * opens and also dismisses.
 */
#include "windows/QuitPopup.h"

#include "core/Scene.h"
#include "input/Input.h"
#include "log/Console.h"
#include "services/Services.h"

namespace Framework {

void QuitTheGame(Engine::Scene& scene) {
    Engine::Console::Info("quitting the game");
    scene.services().Quit();
}

void QuitPopup::QuitOnClick() {
    QuitTheGame(scene());
}

void QuitPopup::StayOnClick() {
    CloseDialog();
}

void QuitPopup::DoSpecificThingsAtOpen() {
    openedFrame_ = scene().time().frameCount;
}

void QuitPopup::Update() {
    // The press that opened the popup can still read as down in this frame and would close it
    // again at once.
    if (scene().time().frameCount == openedFrame_) return;
    if (scene().input().GetKeyDown("escape")) StayOnClick();
}

void QuitOnEscape::Update() {
    QuitPopup* quit = popup.Get();
    // While the popup is active, Escape belongs to its own Update.
    if (!quit || quit->object().activeSelf()) return;
    if (scene().input().GetKeyDown("escape")) quit->OpenDialog();
}

}  // namespace Framework
