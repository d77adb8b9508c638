#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace Engine {

struct AudioClip;

// Placeholder of the audio source model: a clip with pitch and looping.
class AudioSource : public ComponentOf<AudioSource> {
public:
    std::shared_ptr<const AudioClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
};

}  // namespace Engine
