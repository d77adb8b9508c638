/*
 * Keeps each volume as a whole percentage in the player data and derives the mix and the labels
 * from it. A row holds no copy of its value, so every step reads the store, writes it back and
 * refreshes both.
 */
#include "sound/VolumeSetting.h"

#include <algorithm>

#include "core/Scene.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "services/Services.h"
#include "ui/Text.h"

namespace Framework {

int StoredVolumePercent(Engine::Scene& scene, const std::string& key) {
    if (!PlayerDataStore::Of(scene).HasKey(key)) return 100;
    const int value = PlayerDataStore::Of(scene).GetInt(key);
    // A stored 250 reads as 100, so the next Lower stores 90.
    return value >= 0 && value <= 100 ? value : 100;
}

void ApplyStoredVolumes(Engine::Scene& scene) {
    Engine::AudioMix& mix = scene.services().audioMix;
    mix.master = static_cast<float>(StoredVolumePercent(scene, PlayerDataTags::MasterVolume)) / 100.0f;
    mix.music = static_cast<float>(StoredVolumePercent(scene, PlayerDataTags::MusicVolume)) / 100.0f;
    mix.effects = static_cast<float>(StoredVolumePercent(scene, PlayerDataTags::EffectsVolume)) / 100.0f;
}

int VolumeSetting::Percent() const {
    return StoredVolumePercent(scene(), playerDataTag);
}

void VolumeSetting::OnEnable() {
    ShowValue();
}

void VolumeSetting::Lower() {
    Step(-kStep);
}

void VolumeSetting::Raise() {
    Step(kStep);
}

void VolumeSetting::Step(int delta) {
    // Clamping can shorten a step: 95 raised gives 100, and lowering that gives 90.
    const int value = std::clamp(Percent() + delta, 0, 100);
    // Stored first, because the two calls below read the value back from the store.
    PlayerDataStore::Of(scene()).SetInt(playerDataTag, value);
    ApplyStoredVolumes(scene());
    ShowValue();
}

void VolumeSetting::ShowValue() {
    if (Engine::Text* text = label.Get()) text->text = caption + " " + std::to_string(Percent()) + "%";
}

}  // namespace Framework
