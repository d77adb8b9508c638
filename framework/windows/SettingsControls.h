#pragma once
// The settings screen's own parts beyond the sound: the controls window where each driving key
// is given its two keys, the quality and full-screen buttons, and what the settings screen does
// at start-up and on "reset settings".
#include <string>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class Scene;
class Text;
}  // namespace Engine

namespace Framework {

class ControlsScreen;
class PlayerDataModule;
class SoundModule;

// Applies what the player data holds of the settings: the volumes, the keys and the quality
// (at start-up, after the store is open).
void ApplyStoredSettings(Engine::Scene& scene);

// Puts every setting back to its default: the music and sound switches (as the player data's
// defaults give them), the volumes, the keys, the quality, full screen off. Progress (best score,
// coins, cars and the car in use, counters, the player's name) stays as it is.
void ResetSettings(Engine::Scene& scene, const PlayerDataModule* playerData, SoundModule* sound);

// One key of a driving key on the controls window: shows what the key is and, pressed, waits
// for the key the player wants there.
class KeyBindingButton : public Engine::ComponentOf<KeyBindingButton> {
public:
    std::string action;  // "up", "down", "left" or "right"
    int slot = 0;        // its first or second key
    Engine::Ref<Engine::Text> label;
    Engine::Ref<ControlsScreen> screen;

    void OnEnable() override;
    void OnClick();
    void ShowKey();
};

// The controls: the two keys of each driving key. A press on a key button, then the key to use
// there (a key already in use elsewhere swaps places with the old one, so no driving key is left
// without its key); Escape leaves it as it was. Keys go by their place on the keyboard, so the
// same four keys drive on any layout; the buttons show what the player's keyboard prints on them.
class ControlsScreen : public Engine::ComponentOf<ControlsScreen, AnimatedWindow> {
public:
    Engine::Ref<Engine::Text> hintText;
    Engine::Ref<AnimatedWindow> settingsScreen;  // where BACK goes
    std::vector<Engine::Ref<KeyBindingButton>> keyButtons;
    static constexpr const char* kHint = "Press a key button, then the key you want there.";

    void DoSpecificThingsAtOpen() override;
    void DoSpecificThingsAtClose() override;
    void WaitForKey(KeyBindingButton& button);
    KeyBindingButton* Waiting() const { return waiting.Get(); }
    void ResetKeysOnClick();
    void BackButtonOnClick();
    void Update() override;

private:
    void StopWaiting(const char* hint);
    void ShowKeys();
    Engine::Ref<KeyBindingButton> waiting;
};

// Steps the renderer's quality: AUTO, LOW, MEDIUM, HIGH, and AUTO again; stored with the
// settings, followed by the front end at once.
class QualityButton : public Engine::ComponentOf<QualityButton> {
public:
    Engine::Ref<Engine::Text> valueText;
    void OnEnable() override;
    void OnClick();
    void ShowValue();
};

// Full screen on and off (as F11 does); shows the window's state, also when F11 changed it.
class FullScreenButton : public Engine::ComponentOf<FullScreenButton> {
public:
    Engine::Ref<Engine::SceneObject> imgOn;
    Engine::Ref<Engine::SceneObject> imgOff;
    void OnClick();
    void Update() override;
};

}  // namespace Framework
