#include "run/RunSounds.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "physics/Rigidbody.h"
#include "run/RacingCoreGame.h"
#include "services/Services.h"
#include "sound/SoundModule.h"

namespace Racing {

namespace {
constexpr float kPassingReach = 5.5f;  // cars in the lanes beside the car's, not further
}  // namespace

float RunSounds::SirenLevel(float gap, float maxGap) {
    if (!std::isfinite(gap) || !std::isfinite(maxGap)) return 0.0f;
    if (maxGap <= kNearGap) return gap <= kNearGap ? 1.0f : 0.0f;
    return std::clamp((maxGap - gap) / (maxGap - kNearGap), 0.0f, 1.0f);
}

float RunSounds::PanOf(float across) {
    // A lane to the side is heard well to that side; never wholly in one ear.
    return std::isfinite(across) ? std::clamp(across * 0.25f, -0.85f, 0.85f) : 0.0f;
}

void RunSounds::Update() {
    RacingCoreGame* game = coreGame.Get();
    if (!game) return;

    // A lane change starting: the lane moves on while the change runs (a reset puts the car
    // back in lane 0 with no change running, and stays quiet).
    if (game->Lanes().Lane() != lastLane && game->Lanes().IsChangingLane() && sound)
        sound->PlaySoundClip(Framework::SoundNames::LaneChange);
    lastLane = game->Lanes().Lane();

    // A shift up (a restart or a slow-down sets the step back: quiet).
    const int step = game->Lanes().Step();
    if (step > lastStep_ && lastStep_ >= 0 && shift && sound)
        sound->PlaySoundClip(*shift, Framework::SoundNames::LaneChange);
    lastStep_ = step;

    FollowEngine();
    HearPassingTraffic();

    Engine::AudioSource* source = siren.Get();
    Engine::SceneObject* police = game->parts.policeVehicle.Get();
    Engine::SceneObject* car = game->parts.avatar.Get();
    if (!source || !police || !car) return;
    const float gap = police->transform().position().x - car->transform().position().x;
    const float level = game->Police().IsChasing() ? SirenLevel(gap, game->Cfg().maxPoliceDistance) : 0.0f;
    sirenShare_ = level;
    source->volume = sirenVolume * level;
    // Behind the car the siren is heard on the side of the lane the police is in, and a little
    // off the middle even in the car's own lane (it comes up on the side it passes).
    const float across = police->transform().position().z - car->transform().position().z;
    source->pan = PanOf(std::abs(across) < 0.5f ? 1.2f : across);
    if (level > 0.0f && !source->isPlaying() && !source->isPaused() && sound)
        sound->PlaySoundClip(*source, Framework::SoundNames::Music);  // as the engine: the name is not used
}

// The engine loop gets louder with every step; its rumble plays an octave below it whenever it
// plays, growing with the steps, so that a higher step sounds bigger as well as higher.
void RunSounds::FollowEngine() {
    RacingCoreGame* game = coreGame.Get();
    Engine::AudioSource* loop = game ? game->parts.carEngineLoop.Get() : nullptr;
    if (!loop) return;
    const auto step = static_cast<float>(std::max(game->Lanes().Step(), 0));
    loop->volume = kEngineVolume + kEngineVolumePerStep * step;
    Engine::AudioSource* low = rumble.Get();
    if (!low) return;
    low->pitch = loop->pitch * 0.5f;
    low->volume = kRumbleVolume + kRumbleVolumePerStep * step;
    if (loop->isPlaying() && !low->isPlaying()) {
        low->Play();
    } else if (loop->isPaused() && low->isPlaying()) {
        low->Pause();
    } else if (!loop->isPlaying() && !loop->isPaused() && (low->isPlaying() || low->isPaused())) {
        low->Stop();
    }
}

// A car of the traffic in a lane beside the car's that falls behind the car this frame: its
// whoosh on its side.
void RunSounds::HearPassingTraffic() {
    RacingCoreGame* game = coreGame.Get();
    Engine::AudioSource* whoosh = passing.Get();
    const Engine::SceneObject* groups = game ? game->parts.spawnedNPCVehicles.Get() : nullptr;
    const Engine::SceneObject* car = game ? game->parts.avatar.Get() : nullptr;
    const Engine::Rigidbody* body = game ? game->parts.avatarRigidbody.Get() : nullptr;
    if (!whoosh || !groups || !car || !body || !sound || !game->IsRoadMoving()) return;
    const float dt = scene().time().deltaTime;
    const Engine::Vector3 at = car->transform().position();
    for (const Engine::SceneObject* group : groups->Children()) {
        if (!group->activeInHierarchy()) continue;
        const auto* groupBody = group->GetComponent<Engine::Rigidbody>();
        const float closing = (groupBody ? groupBody->velocity.x : 0.0f) - body->velocity.x;
        for (const Engine::SceneObject* slot : group->Children())
            for (const Engine::SceneObject* other : slot->Children()) {
                if (!other->activeInHierarchy()) continue;
                const Engine::Vector3 p = other->transform().position();
                const float across = p.z - at.z;
                if (std::abs(across) < 1.0f || std::abs(across) > kPassingReach) continue;
                const float behind = p.x - at.x, before = behind - closing * dt;
                if (before < 0.0f && behind >= 0.0f) {
                    whoosh->pan = PanOf(across * 2.0f);
                    sound->PlaySoundClip(*whoosh, Framework::SoundNames::LaneChange);
                }
            }
    }
}

void RunMusic::Start() {
    if (const Engine::AudioSource* source = music.Get()) menuClip_ = source->clip;
}

void RunMusic::Update() {
    Engine::AudioSource* source = music.Get();
    if (!source) return;
    // The clip of where the player is; a change starts the new clip from its beginning.
    const Engine::SceneObject* display = hud.Get();
    const bool inRun = display && display->activeInHierarchy();
    const std::shared_ptr<const Engine::AudioClip>& wanted = inRun && runClip ? runClip : menuClip_;
    if (wanted && source->clip != wanted) {
        const bool playing = source->isPlaying();
        source->clip = wanted;
        if (playing) source->Play();
    }
    // Under the siren and for a moment after a crash the music steps back.
    const RacingCoreGame* game = coreGame.Get();
    const bool failing = game && game->IsFailing();
    if (failing && !wasFailing_) crashAge_ = 0.0f;
    wasFailing_ = failing;
    const float dt = scene().time().unscaledDeltaTime;
    crashAge_ += dt;
    const RunSounds* cues = runSounds.Get();
    const float siren = cues && cues->IsActiveAndEnabled() ? cues->SirenShare() : 0.0f;
    const float crash = crashAge_ < kCrashSeconds ? 1.0f - crashAge_ / kCrashSeconds : 0.0f;
    const float target = (1.0f - kSirenDuck * siren) * (1.0f - kCrashDuck * crash);
    // Down quickly, back up gently.
    const float rate = target < duck_ ? 12.0f : 3.0f;
    duck_ += (target - duck_) * std::min(1.0f, rate * dt);
    scene().services().audioMix.musicDuck = duck_;
}

}  // namespace Racing
