#pragma once
#include <cstdio>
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

    // Opens the audio device; with `recording`, no device but OpenAL Soft's loopback mixer
    // instead, whose sound goes to that WAV file (48 kHz stereo, 32-bit floats) as `Render`
    // mixes it, so a recording holds the same sound however fast the frames are drawn.
    bool Open(const std::filesystem::path& recording = {});
    bool IsOpen() const { return context_ != nullptr; }
    // While recording: mixes the next `seconds` of sound (a frame's step) into the file.
    void Render(double seconds);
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

    bool OpenRecording(const std::filesystem::path& file);
    void FinishRecording();

    std::filesystem::path soundsFolder_;
    void* device_ = nullptr;
    // The recording: its file (open while recording), the loopback mixer's render call, the
    // samples written and the scratch block they are mixed into.
    std::FILE* recording_ = nullptr;
    void* renderSamples_ = nullptr;
    long long recordedSamples_ = 0;
    double recordedSeconds_ = 0.0;
    std::vector<float> renderBlock_;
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
