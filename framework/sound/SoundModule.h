#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "sound/SoundNames.h"

namespace Engine {
class AudioSource;
struct AudioClip;
}  // namespace Engine

namespace Framework {

class PlayerDataModule;

struct Sound {
    std::string key;
    std::shared_ptr<const Engine::AudioClip> value;
};

// The clip table (a data asset): entry k is the clip of the SoundNames value k.
struct SoundClips {
    std::vector<Sound> soundClipSources;
};

// Plays the music and the sound effects, obeying the persisted "Music" and "SFX" switches at
// every use.
class SoundModule : public Engine::ComponentOf<SoundModule> {
public:
    Engine::Ref<Engine::AudioSource> audioSourceForSounds;
    Engine::Ref<Engine::AudioSource> audioSourceForMusic;
    SoundClips* soundClips = nullptr;
    std::vector<Engine::Ref<Engine::AudioSource>> additionalAudioSources;
    // The switches' designer defaults and stored values, wired by the scene.
    Engine::Ref<PlayerDataModule> playerData;

    void PlayMusic();
    void PlaySoundClip(SoundNames soundName);
    void PlaySoundClip(const std::shared_ptr<const Engine::AudioClip>& audioClip);
    void PlaySoundClip(Engine::AudioSource& audioSource, SoundNames soundName);
    void SetAdditionalAudioSources(bool stop);

private:
    bool IsOn(const std::string& key) const;
};

}  // namespace Framework
