/*
 * Keeps the stored settings, the running game and the controls that show them in step. Both resets
 * change the store in one batch and then apply what it now holds, so the order of these two steps
 * matters. Rebinding a key spans several frames: a key button hands itself to the controls window,
 * whose update polls for a press and either binds and stores it or gives up on Escape. Key labels
 * depend on which button is waiting, so all of them are redrawn whenever that changes.
 */
#include "windows/SettingsControls.h"

#include "core/Scene.h"
#include "input/Input.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "playerdata/PlayerSettings.h"
#include "sound/SoundModule.h"
#include "sound/VolumeSetting.h"
#include "store/KeyValueStore.h"
#include "ui/Text.h"

namespace Framework {

void ApplyStoredSettings(Engine::Scene& scene) {
    ApplyStoredVolumes(scene);
    ApplyStoredKeys(scene);
    scene.services().quality = StoredQuality(scene);
}

void ResetSettings(Engine::Scene& scene, const PlayerDataModule* playerData, SoundModule* sound) {
    const PlayerDataStore store = PlayerDataStore::Of(scene);
    store.Store().BeginBatch();
    // The two switches get an explicit value, the player data module's default or on without the
    // module, while the settings below lose their entries and fall back to the defaults of the
    // code that reads them.
    for (const std::string* sw : {&PlayerDataTags::Music, &PlayerDataTags::SFX})
        store.SetBool(*sw, playerData ? playerData->DefaultBool(*sw) : true);
    for (const std::string* key :
         {&PlayerDataTags::MasterVolume, &PlayerDataTags::MusicVolume, &PlayerDataTags::EffectsVolume,
          &PlayerDataTags::KeyUp, &PlayerDataTags::KeyDown, &PlayerDataTags::KeyLeft,
          &PlayerDataTags::KeyRight, &PlayerDataTags::Quality})
        store.Store().DeleteKey(*key);
    store.Store().EndBatch();
    // Set directly, because ApplyStoredSettings does not cover full screen.
    scene.services().fullScreen = false;
    ApplyStoredSettings(scene);
    // Comes last, when the music switch and the volumes already have their default values.
    if (sound) sound->PlayMusic();
    Engine::Console::Info("Settings: back to their defaults");
}

void KeyBindingButton::OnEnable() {
    ShowKey();
}

void KeyBindingButton::OnClick() {
    if (ControlsScreen* controls = screen.Get()) controls->WaitForKey(*this);
}

void KeyBindingButton::ShowKey() {
    Engine::Text* text = label.Get();
    if (!text) return;
    const ControlsScreen* controls = screen.Get();
    // The waiting button shows dots instead of its key; a slot with no key (0) shows a dash.
    if (controls && controls->Waiting() == this) {
        text->text = "...";
        return;
    }
    const Engine::Input& input = scene().input();
    const int key = input.keyBindings().KeyOf(action, slot);
    text->text = key == 0 ? std::string("-") : input.KeyLabel(key);
}

void ControlsScreen::DoSpecificThingsAtOpen() {
    AnimatedWindow::DoSpecificThingsAtOpen();
    StopWaiting(kHint);
}

void ControlsScreen::DoSpecificThingsAtClose() {
    AnimatedWindow::DoSpecificThingsAtClose();
    StopWaiting(kHint);
}

void ControlsScreen::WaitForKey(KeyBindingButton& button) {
    // A click on another button while one is waiting simply moves the wait; redrawing all the
    // labels gives the earlier button its key back.
    waiting = button;
    if (Engine::Text* text = hintText.Get()) {
        text->text = "Press the key for ";
        // Shifts each letter to upper case, so "left" reads "LEFT". This holds only for lower-case
        // a to z, which action names must keep to.
        for (const char c : button.action) text->text.push_back(static_cast<char>(c - 'a' + 'A'));
        text->text += " (ESC keeps it as it is).";
    }
    ShowKeys();
}

void ControlsScreen::StopWaiting(const char* hint) {
    // Cleared before the redraw, or the button would keep its dots.
    waiting = {};
    if (Engine::Text* text = hintText.Get()) text->text = hint;
    ShowKeys();
}

void ControlsScreen::ShowKeys() {
    for (const Engine::Ref<KeyBindingButton>& button : keyButtons)
        if (KeyBindingButton* b = button.Get()) b->ShowKey();
}

void ControlsScreen::Update() {
    KeyBindingButton* button = waiting.Get();
    if (!button) return;
    Engine::Input& input = scene().input();
    const int key = input.PhysicalKeyPressed();
    // Tested before binding, so Escape always cancels and can never become a driving key here.
    if (key == Engine::KeyPlace::Escape || input.GetKeyDown("escape")) {
        StopWaiting(kHint);
        return;
    }
    if (key == 0) return;
    // A refused key leaves the button waiting, so the next press is tried in the same way.
    if (!input.keyBindings().Bind(button->action, button->slot, key)) {
        if (Engine::Text* text = hintText.Get())
            text->text = input.KeyLabel(key) + " cannot drive; choose another key (ESC keeps it as it is).";
        return;
    }
    // Stored only after the binding was accepted. Slots count from 0, so the log adds 1.
    StoreKeys(scene());
    Engine::Console::Info("Settings: " + button->action + " key " + std::to_string(button->slot + 1) +
                          " is now " + input.KeyLabel(key));
    StopWaiting(kHint);
}

void ControlsScreen::ResetKeysOnClick() {
    const PlayerDataStore store = PlayerDataStore::Of(scene());
    store.Store().BeginBatch();
    for (const std::string* key : {&PlayerDataTags::KeyUp, &PlayerDataTags::KeyDown, &PlayerDataTags::KeyLeft,
                                   &PlayerDataTags::KeyRight})
        store.Store().DeleteKey(*key);
    store.Store().EndBatch();
    ApplyStoredKeys(scene());
    // Also ends a wait that was under way, and redraws the labels from the bindings just applied.
    StopWaiting(kHint);
}

void ControlsScreen::BackButtonOnClick() {
    CloseTowards(settingsScreen.Get());
}

void QualityButton::OnEnable() {
    ShowValue();
}

void QualityButton::OnClick() {
    StoreQuality(scene(), NextQuality(scene().services().quality));
    ShowValue();
}

void QualityButton::ShowValue() {
    if (Engine::Text* text = valueText.Get()) text->text = std::string(CaptionOf(scene().services().quality));
}

void FullScreenButton::OnClick() {
    scene().services().fullScreen = !scene().services().fullScreen;
    // Refreshes the images within the click instead of at the next frame.
    Update();
}

void FullScreenButton::Update() {
    // Compared every frame, so a change made elsewhere, such as a settings reset, shows up too;
    // SetActive is called only when an image is out of step.
    const bool on = scene().services().fullScreen;
    if (Engine::SceneObject* object = imgOn.Get(); object && object->activeSelf() != on)
        object->SetActive(on);
    if (Engine::SceneObject* object = imgOff.Get(); object && object->activeSelf() == on)
        object->SetActive(!on);
}

}  // namespace Framework
