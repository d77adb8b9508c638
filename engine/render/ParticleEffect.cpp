#include "render/ParticleEffect.h"

#include "core/Scene.h"

namespace Engine {

ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : ComponentOf<ParticleEffect>(other),
      kind(other.kind),
      color(other.color),
      rate(other.rate),
      burstCount(other.burstCount),
      duration(other.duration),
      looping(other.looping),
      lifetime(other.lifetime),
      speed(other.speed),
      size(other.size),
      playOnEnable(other.playOnEnable) {}

void ParticleEffect::Play() {
    if (!IsActiveAndEnabled()) return;  // an inactive effect shows nothing, as it would stop at once
    playing_ = true;
    playTime_ = scene().time().time;
    ++playCount_;
}

void ParticleEffect::Stop() {
    playing_ = false;
}

bool ParticleEffect::isPlaying() const {
    return playing_ && (looping || TimeSincePlay() < duration);
}

float ParticleEffect::TimeSincePlay() const {
    return playCount_ > 0 ? static_cast<float>(scene().time().time - playTime_) : 0.0f;
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    Stop();
}

}  // namespace Engine
