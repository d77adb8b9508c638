#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "core/Scene.h"
#include "log/Console.h"

namespace Engine {

namespace {
constexpr float kEndTolerance = 1e-5f;  // frame times add up in float steps
}

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      pitch(other.pitch),
      volume(other.volume),
      loop(other.loop),
      playOnEnable(other.playOnEnable) {}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    if (!clip) {
        Console::Error("Audio source on '" + name() + "' has no clip to play");
        Stop();
        return;
    }
    playing_ = true;
    paused_ = false;
    position_ = pitch < 0.0f ? clip->length : 0.0f;  // a negative pitch plays backwards from the end
    startFrame_ = scene().time().frameCount;
    ++playCount_;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Console::Error("Audio source on '" + name() + "' was asked to play a one-shot without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) return;
    OneShot& slot = oneShots_[static_cast<std::size_t>(oneShotCount_ % kKeptOneShots)];
    slot.clip = std::move(oneShot);
    slot.volumeScale = volumeScale;
    ++oneShotCount_;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->length : 0.0f;
    position_ = seconds > 0.0f ? std::min(seconds, length) : 0.0f;  // NaN reads as 0
}

const AudioSource::OneShot* AudioSource::GetOneShot(long long n) const {
    if (n < 0 || n >= oneShotCount_ || n < oneShotCount_ - kKeptOneShots) return nullptr;
    return &oneShots_[static_cast<std::size_t>(n % kKeptOneShots)];
}

const AudioClip* AudioSource::lastOneShot() const {
    const OneShot* last = GetOneShot(oneShotCount_ - 1);
    return last ? last->clip.get() : nullptr;
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!isPlaying() || scene().time().frameCount == startFrame_) return;
    const float length = clip ? clip->length : 0.0f;
    position_ += scene().time().deltaTime * pitch;
    if (loop) {
        position_ = length > 0.0f ? std::fmod(position_, length) : 0.0f;
        if (position_ < 0.0f) position_ += length;
        return;
    }
    const bool ended = pitch >= 0.0f ? position_ + kEndTolerance >= length : position_ <= kEndTolerance;
    if (ended) Stop();
}

}  // namespace Engine
