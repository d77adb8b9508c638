/*
 * Fills in the how-to-play window and hands its button presses to the platform services. Start
 * settles appURL, which the rate and share handlers read later, and launches the routine that
 * switches off the row layouts. The controls text is chosen again at each open, because the device
 * in use can change between opens.
 */
#include "windows/SupportScreen.h"

#include <vector>

#include "core/Scene.h"
#include "input/Input.h"
#include "services/Services.h"
#include "ui/LayoutGroup.h"
#include "ui/Text.h"
#include "widgets/InputPrompt.h"

namespace Framework {

void SupportScreen::Start() {
    // A repeated Start ends here, so the address is chosen and the routine started only once.
    if (prepared) return;
    prepared = true;
    // On any other platform appURL keeps the value it already holds.
    const Engine::PlatformKind platform = scene().services().platform;
    if (platform == Engine::PlatformKind::Android) {
        appURL = androidURL;
    } else if (platform == Engine::PlatformKind::IPhone) {
        appURL = iOSURL;
    }
    StartRoutine(SetButtons());
}

void SupportScreen::DoSpecificThingsAtOpen() {
    AnimatedWindow::DoSpecificThingsAtOpen();
    Engine::Text* label = controlsText.Get();
    if (!label) return;
    switch (scene().input().DeviceInUse()) {
        case Engine::Input::Device::Pointer:
            label->text = kSwipeControls;
            break;
        case Engine::Input::Device::Mouse:  // a desktop: the keys drive
        case Engine::Input::Device::Keyboard:
            label->text = KeyControlsText(scene().input());
            break;
        case Engine::Input::Device::Gamepad:
            label->text = kGamepadControls;
            break;
    }
}

Engine::Routine SupportScreen::SetButtons() {
    co_await Engine::EndOfFrame{};
    co_await Engine::EndOfFrame{};
    std::vector<Engine::HorizontalLayoutGroup*> rows;
    // The rows are collected after both waits, so the search sees the window's children as they
    // are by then.
    object().GetComponentsInChildren(rows);
    for (Engine::HorizontalLayoutGroup* row : rows) row->SetEnabled(false);
}

void SupportScreen::RateOnclick() {
    scene().services().OpenUrl(appURL);
}

// The platform's share sheet (on Android the chooser "Share Via" with a plain-text send).
void SupportScreen::ShareOnClick() {
    scene().services().ShareText(subject, body + appURL);
}

void SupportScreen::FacebookOnClick() {
    scene().services().OpenUrl(facebookURL);
}
void SupportScreen::TwitterOnClick() {
    scene().services().OpenUrl(twitterURL);
}
void SupportScreen::InstagramOnClick() {
    scene().services().OpenUrl(instagramURL);
}
void SupportScreen::YoutubeOnClick() {
    scene().services().OpenUrl(youtubeURL);
}

void SupportScreen::BackButtonOnClick() {
    CloseTowards(mainMenu.Get());
}

}  // namespace Framework
