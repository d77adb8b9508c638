#include "app/desktop/AudioPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/core/Scene.h"
#include "platform/log/Console.h"

namespace Desktop {

AudioPlayer::AudioPlayer() = default;
AudioPlayer::~AudioPlayer() { Close(); }

bool AudioPlayer::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Engine::Console::Error("desktop: no audio device could be opened; the game runs silent");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Engine::Console::Error("desktop: the audio device refused a context; the game runs silent");
        return false;
    }
    device_ = device;
    context_ = context;
    return true;
}

void AudioPlayer::Sync(Engine::Scene& scene) {
    if (!context_) return;
    (void)scene;
}

void AudioPlayer::Close() {
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = nullptr;
    device_ = nullptr;
}

}  // namespace Desktop
