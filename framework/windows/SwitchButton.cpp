/*
 * Shows a stored boolean as one of two images and flips it on a click. The button keeps no copy of
 * the state: OnClick inverts the stored value and SetButtonVisual reads it back. Derived buttons
 * add their part in ExtraThingsToDoAfterSwitch, which runs after the flip.
 */
#include "windows/SwitchButton.h"

#include "core/Scene.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "sound/SoundModule.h"
#include "ui/Button.h"

namespace Framework {

void SwitchButton::Awake() {
    SetButtonVisual();
    if (Engine::Button* button = GetComponent<Engine::Button>())
        button->onClick.Bind(*this, &SwitchButton::OnClick);
}

// Reads the value again, since it may have changed while the button was disabled.
void SwitchButton::OnEnable() {
    SetButtonVisual();
}

void SwitchButton::SetButtonVisual() {
    // The source is chosen by the same test as in OnClick; if the two differed, the images could
    // show a value other than the flipped one.
    const bool on =
        playerData ? playerData->GetBool(playerDataTag) : PlayerDataStore::Of(scene()).GetBool(playerDataTag);
    if (Engine::SceneObject* image = imgOn.Get()) image->SetActive(on);
    if (Engine::SceneObject* image = imgOff.Get()) image->SetActive(!on);
}

void SwitchButton::OnClick() {
    if (playerData) {
        playerData->InvertBool(playerDataTag);
    } else {
        PlayerDataStore::Of(scene()).InvertBool(playerDataTag);
    }
    SetButtonVisual();
    if (sound) sound->PlaySoundClip(SoundNames::ButtonClick1);
    ExtraThingsToDoAfterSwitch();
}

void MusicButton::ExtraThingsToDoAfterSwitch() {
    if (SoundModule* sound = soundModule.Get()) {
        sound->PlayMusic();
        sound->PlaySoundClip(SoundNames::ButtonClick1);
    }
}

void SFXButton::ExtraThingsToDoAfterSwitch() {
    if (SoundModule* sound = soundModule.Get()) sound->PlaySoundClip(SoundNames::ButtonClick1);
}

}  // namespace Framework
