#include "run/RunSounds.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioSource.h"
#include "core/SceneObject.h"
#include "run/RacingCoreGame.h"
#include "sound/SoundModule.h"

namespace Racing {

float RunSounds::SirenLevel(float gap, float maxGap) {
    if (!std::isfinite(gap) || !std::isfinite(maxGap)) return 0.0f;
    if (maxGap <= kNearGap) return gap <= kNearGap ? 1.0f : 0.0f;
    return std::clamp((maxGap - gap) / (maxGap - kNearGap), 0.0f, 1.0f);
}

void RunSounds::Update() {
    RacingCoreGame* game = coreGame.Get();
    if (!game) return;

    // A lane change starting: the lane moves on while the change runs (a reset puts the car
    // back in lane 0 with no change running, and stays quiet).
    if (game->Lanes().Lane() != lastLane && game->Lanes().IsChangingLane() && sound)
        sound->PlaySoundClip(Framework::SoundNames::LaneChange);
    lastLane = game->Lanes().Lane();

    Engine::AudioSource* source = siren.Get();
    Engine::SceneObject* police = game->parts.policeVehicle.Get();
    Engine::SceneObject* car = game->parts.avatar.Get();
    if (!source || !police || !car) return;
    const float gap = police->transform().position().x - car->transform().position().x;
    const float level = game->Police().IsChasing() ? SirenLevel(gap, game->Cfg().maxPoliceDistance) : 0.0f;
    source->volume = sirenVolume * level;
    if (level > 0.0f && !source->isPlaying() && !source->isPaused() && sound)
        sound->PlaySoundClip(*source, Framework::SoundNames::Music);  // as the engine: the name is not used
}

}  // namespace Racing
