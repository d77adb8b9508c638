#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Scene;
class AudioSource;
struct AudioClip;
}  // namespace Engine

namespace Desktop {

// Plays the scene's audio sources through OpenAL Soft. Without a device it stays silent and says
// so once.
class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    bool Open();
    bool IsOpen() const { return context_ != nullptr; }
    // Brings OpenAL in line with the scene's sources: starts, pauses, stops, pitch, volume, loop.
    void Sync(Engine::Scene& scene);
    void Close();

private:
    void* device_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace Desktop
