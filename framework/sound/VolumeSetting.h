#pragma once
// The three volumes of the settings screen (master, music, effects), kept with the player data
// as percentages and applied to the scene's mix, which the front end plays with.
#include <string>

#include "core/Component.h"
#include "core/Ref.h"

namespace Engine {
class Scene;
class Text;
}  // namespace Engine

namespace Framework {

// A volume row: its label shows the caption and the stored percentage; Lower and Raise step it
// by 10 within 0..100 and apply the mix at once.
class VolumeSetting : public Engine::ComponentOf<VolumeSetting> {
public:
    static constexpr int kStep = 10;

    std::string playerDataTag;  // "MasterVolume", "MusicVolume" or "EffectsVolume"
    std::string caption;        // "MASTER", ...
    Engine::Ref<Engine::Text> label;

    void OnEnable() override;
    void Lower();
    void Raise();
    int Percent() const;

private:
    void Step(int delta);
    void ShowValue();
};

// A stored volume in 0..100: an absent key or a value out of range reads as 100.
int StoredVolumePercent(Engine::Scene& scene, const std::string& key);
// Sets the scene's mix from the three stored volumes (at start-up and after every change).
void ApplyStoredVolumes(Engine::Scene& scene);

}  // namespace Framework
