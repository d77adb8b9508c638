#pragma once
#include "core/Component.h"
#include "core/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Framework {
class SoundModule;
}

namespace Racing {

class RacingCoreGame;

// The run's sound cues that follow its state rather than one event: the police siren, whose
// level grows as the police closes in, and a whoosh when a lane change starts. It sits under
// the run controller, so it stops with it (failure, pause, the menu) and its looping siren is
// one of the sources that follow the pause state and the sound-effect switch.
class RunSounds : public Engine::ComponentOf<RunSounds> {
public:
    Engine::Ref<RacingCoreGame> coreGame;
    Engine::Ref<Framework::SoundModule> sound;  // plays the whoosh and starts the siren (wired by the scene)
    Engine::Ref<Engine::AudioSource> siren;     // looping
    float sirenVolume = 0.7f;                   // at the closest

    // 0 with the police `maxGap` or further behind, rising to 1 at `kNearGap`.
    static float SirenLevel(float gap, float maxGap);
    static constexpr float kNearGap = 5.0f;

    void Update() override;

private:
    int lastLane = 0;
};

}  // namespace Racing
