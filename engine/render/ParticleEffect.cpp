/*
 * Keeps a play as a flag, a start time on the scene clock and a counter, and works out on demand
 * whether it is still emitting.
 */
#include "render/ParticleEffect.h"

#include "core/Scene.h"

namespace Engine {

void ParticleEffect::Play() {
    if (!IsActiveAndEnabled()) return;  // an inactive effect shows nothing, as it would stop at once
    playing_.value = true;
    playTime_.value = scene().time().time;
    ++playCount_.value;
}

void ParticleEffect::Stop() {
    playing_.value = false;
}

bool ParticleEffect::isPlaying() const {
    // Without looping the flag stays set after the duration has passed; the time comparison alone
    // ends the play.
    return playing_.value && (looping || TimeSincePlay() < duration);
}

float ParticleEffect::TimeSincePlay() const {
    return playCount_.value > 0 ? static_cast<float>(scene().time().time - playTime_.value) : 0.0f;
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    Stop();
}

}  // namespace Engine
