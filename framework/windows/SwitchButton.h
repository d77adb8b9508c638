#pragma once
#include <string>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Framework {

class PlayerDataModule;
class SoundModule;

// A button that flips a persisted switch (its `playerDataTag`) and shows its state with one of
// two images.
class SwitchButton : public Engine::ComponentOf<SwitchButton> {
public:
    // The player data that stores the switch and the sound of a flip, wired by the scene.
    Engine::Ref<PlayerDataModule> playerData;
    Engine::Ref<SoundModule> sound;
    Engine::Ref<Engine::SceneObject> imgOn;
    Engine::Ref<Engine::SceneObject> imgOff;
    std::string playerDataTag;

    void Awake() override;
    void OnEnable() override;
    void SetButtonVisual();
    void OnClick();
    virtual void ExtraThingsToDoAfterSwitch() {}
};

// The music switch: starts or pauses the music after the flip.
class MusicButton : public Engine::ComponentOf<MusicButton, SwitchButton> {
public:
    Engine::Ref<SoundModule> soundModule;
    void ExtraThingsToDoAfterSwitch() override;
};

// The sound-effects switch.
class SFXButton : public Engine::ComponentOf<SFXButton, SwitchButton> {
public:
    Engine::Ref<SoundModule> soundModule;
    void ExtraThingsToDoAfterSwitch() override;
};

}  // namespace Framework
