#pragma once
#include <memory>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class AudioSource;
struct AudioClip;
}  // namespace Engine

namespace Framework {
class SoundModule;
}

namespace Racing {

class RacingCoreGame;

// The run's sound cues that follow its state rather than one event: the police siren, whose
// level grows as the police closes in and which is heard on the side of the road the police is
// on; a whoosh when a lane change starts; a whoosh on the side of every car of the traffic that
// the player passes close by; a clunk and rise on every shift up; and the engine, louder as the
// steps rise, with a rumble an octave below it that grows with them. It sits under the run controller, so it
// stops with it (failure, pause, the menu) and its looping sources are among those that follow the pause
// state and the sound-effect switch.
class RunSounds : public Engine::ComponentOf<RunSounds> {
public:
    Engine::Ref<RacingCoreGame> coreGame;
    Engine::Ref<Framework::SoundModule> sound;  // plays the whoosh and starts the siren (wired by the scene)
    Engine::Ref<Engine::AudioSource> siren;     // looping
    Engine::Ref<Engine::AudioSource> rumble;    // looping, follows the engine loop
    Engine::Ref<Engine::AudioSource> passing;   // a car of the traffic passed
    Engine::Ref<Engine::AudioSource> shift;     // a shift up
    float sirenVolume = 0.7f;                   // at the closest

    // The engine loop's volume at the first step and what each step adds; the rumble's too.
    static constexpr float kEngineVolume = 0.4f;
    static constexpr float kEngineVolumePerStep = 0.13f;
    static constexpr float kRumbleVolume = 0.1f;
    static constexpr float kRumbleVolumePerStep = 0.15f;

    // 0 with the police `maxGap` or further behind, rising to 1 at `kNearGap`.
    static float SirenLevel(float gap, float maxGap);
    static constexpr float kNearGap = 5.0f;
    // Where a sound `across` units to the side of the car (+z, the camera's right) is heard.
    static float PanOf(float across);
    // The siren's level of this frame, 0..1 (0 while the police does not chase).
    float SirenShare() const { return sirenShare_; }

    void Update() override;

private:
    void FollowEngine();
    void HearPassingTraffic();

    int lastLane = 0;
    int lastStep_ = -1;
    float sirenShare_ = 0.0f;
};

// The music of the screens and the music of a run: the music source plays the menu's clip away
// from a run and the run's clip while one is played (from the start of the clip each time it
// changes), and the music is lowered under the police siren and for a moment at a crash.
class RunMusic : public Engine::ComponentOf<RunMusic> {
public:
    Engine::Ref<RacingCoreGame> coreGame;
    Engine::Ref<RunSounds> runSounds;
    Engine::Ref<Engine::AudioSource> music;
    Engine::Ref<Engine::SceneObject> hud;  // open while a run is played
    std::shared_ptr<const Engine::AudioClip> runClip;

    static constexpr float kSirenDuck = 0.55f;  // how much of the music the loudest siren takes away
    static constexpr float kCrashDuck = 0.7f;   // and a crash, fading back over kCrashSeconds
    static constexpr float kCrashSeconds = 1.6f;

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<const Engine::AudioClip> menuClip_;
    bool wasFailing_ = false;
    float crashAge_ = 99.0f;
    float duck_ = 1.0f;
};

}  // namespace Racing
