#include "sound/SoundModule.h"

#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"

namespace Framework {

// The switches are read at every use, so a change anywhere (a switch button, a reset of the
// player data) takes effect at the next sound. Start-up starts the music before it seeds the
// player data: a switch not stored yet reads as its designer default and is left for seeding,
// instead of being stored as off (which would turn the music off on a fresh install).
bool SoundModule::IsOn(const std::string& key) const {
    PlayerDataModule* module = playerData.Get();
    if (!PlayerDataStore::Of(scene()).HasKey(key)) return module ? module->DefaultBool(key) : false;
    return module ? module->GetBool(key) : PlayerDataStore::Of(scene()).GetBool(key);
}

void SoundModule::PlayMusic() {
    Engine::AudioSource* music = audioSourceForMusic.Get();
    if (!music) return;
    if (IsOn(PlayerDataTags::Music)) {
        music->Play();
    } else {
        music->Pause();
    }
}

void SoundModule::PlaySoundClip(SoundNames soundName) {
    if (!IsOn(PlayerDataTags::SFX)) return;
    const auto index = static_cast<std::size_t>(soundName);
    // The clip table is checked at load to list one clip per sound name, in order.
    if (!soundClips || index >= soundClips->soundClipSources.size()) return;
    if (Engine::AudioSource* source = audioSourceForSounds.Get())
        source->PlayOneShot(soundClips->soundClipSources[index].value);
}

void SoundModule::PlaySoundClip(const std::shared_ptr<const Engine::AudioClip>& audioClip) {
    if (!IsOn(PlayerDataTags::SFX)) return;
    if (Engine::AudioSource* source = audioSourceForSounds.Get()) source->PlayOneShot(audioClip);
}

void SoundModule::PlaySoundClip(Engine::AudioSource& audioSource, SoundNames /*soundName: not used*/) {
    if (IsOn(PlayerDataTags::SFX)) audioSource.Play();
}

void SoundModule::SetAdditionalAudioSources(bool stop) {
    for (const auto& ref : additionalAudioSources) {
        Engine::AudioSource* source = ref.Get();
        if (!source) continue;
        if (!IsOn(PlayerDataTags::SFX) || stop) {
            source->Stop();
        } else if (source->loop) {
            source->Play();
        }
    }
}

}  // namespace Framework
