#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "services/Services.h"

namespace Engine {
class Scene;
class SceneObject;
class AudioSource;
struct AudioClip;
}  // namespace Engine

namespace Desktop {

// Plays the scene's audio sources through OpenAL Soft, as the model shows them: a source's clip
// while it is playing (from the start again whenever its play count moves on), paused while it
// is paused, with its pitch, volume, loop flag and pan (placed left or right of the listener, so
// the output is stereo); and every one-shot it has not played yet, on a pool of voices so that
// one-shots overlap. Music follows the game's duck as well as the player's music volume. Clips without
// samples are read from <soundsFolder>/<name>.wav. While the game sets Services::audioPaused every voice
// holds. Without an audio device it stays silent and says so once.
class AudioPlayer {
public:
    explicit AudioPlayer(std::filesystem::path soundsFolder);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    bool Open();
    bool IsOpen() const { return context_ != nullptr; }
    // Seconds of sound the device has mixed since it opened (where a recording of the output is
    // at), or -1 without a device or without OpenAL Soft's device clock.
    double ClockSeconds() const;
    void Sync(Engine::Scene& scene);
    void Close();

private:
    struct Voice {
        Engine::Ref<Engine::AudioSource> source;
        unsigned int alSource = 0;
        long long playCount = 0;
        long long oneShots = 0;
        const Engine::AudioClip* clip = nullptr;
        bool seen = false;
    };
    struct Buffer {
        std::shared_ptr<const Engine::AudioClip> clip;
        unsigned int alBuffer = 0;  // 0: no sound could be made of it
        float seconds = 0.0f;       // of the samples (a clip's stated length may differ)
    };

    void Collect(const Engine::SceneObject& object);
    void Update(Voice& voice, Engine::AudioSource& source);
    void Silence(Voice& voice);
    bool HoldWhilePaused(bool paused);
    const Buffer& BufferOf(const std::shared_ptr<const Engine::AudioClip>& clip);
    unsigned int FreeOneShotVoice();
    float GroupVolume(const Engine::AudioSource& source) const;  // the player's music or effects volume

    std::filesystem::path soundsFolder_;
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<Voice> voices_;
    std::vector<Buffer> buffers_;
    std::vector<unsigned int> oneShotVoices_;
    std::vector<Engine::AudioSource*> live_;  // scratch, every frame
    std::size_t nextOneShot_ = 0;
    bool held_ = false;  // every voice paused for the game
    Engine::AudioMix mix_;
};

}  // namespace Desktop
