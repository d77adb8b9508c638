/*
 * Models playback as plain state that advances with the scene's frame time. Play, Pause, Stop and
 * SetTime change the flags and position, and Update moves the position by frame time and pitch
 * until the clip ends or wraps. One-shots bypass that state: they go into a ring buffer with a
 * running count, from which readers fetch them by number.
 */
#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "core/Scene.h"
#include "log/Console.h"

namespace Engine {

namespace {
constexpr float kEndTolerance = 1e-5f;  // frame times add up in float steps
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    // A failed start also stops whatever was playing and leaves the play count unchanged.
    if (!clip) {
        Console::Error("Audio source on '" + name() + "' has no clip to play");
        Stop();
        return;
    }
    playing_.value = true;
    paused_.value = false;
    position_.value = pitch < 0.0f ? clip->length : 0.0f;  // a negative pitch plays backwards from the end
    // Update skips this frame, so the clip doesn't lose the frame time that passed before it
    // started.
    startFrame_.value = scene().time().frameCount;
    ++playCount_.value;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Console::Error("Audio source on '" + name() + "' was asked to play a one-shot without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) return;
    // The running count picks the slot, so one-shot 16 overwrites number 0 in a ring of 16.
    OneShot& slot = oneShots_.value[static_cast<std::size_t>(oneShotCount_.value % kKeptOneShots)];
    slot.clip = std::move(oneShot);
    slot.volumeScale = volumeScale;
    ++oneShotCount_.value;
}

void AudioSource::Pause() {
    if (playing_.value) paused_.value = true;
}

void AudioSource::UnPause() {
    paused_.value = false;
}

void AudioSource::Stop() {
    playing_.value = false;
    paused_.value = false;
    position_.value = 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const float length = clip ? clip->length : 0.0f;
    position_.value = seconds > 0.0f ? std::min(seconds, length) : 0.0f;  // NaN reads as 0
}

const AudioSource::OneShot* AudioSource::GetOneShot(long long n) const {
    // After 20 one-shots, numbers 4 to 19 can be read; 0 to 3 have been overwritten.
    if (n < 0 || n >= oneShotCount_.value || n < oneShotCount_.value - kKeptOneShots) return nullptr;
    return &oneShots_.value[static_cast<std::size_t>(n % kKeptOneShots)];
}

const AudioClip* AudioSource::lastOneShot() const {
    // With nothing played yet this asks for number -1, which GetOneShot answers with null.
    const OneShot* last = GetOneShot(oneShotCount_.value - 1);
    return last ? last->clip.get() : nullptr;
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!isPlaying() || scene().time().frameCount == startFrame_.value) return;
    const float length = clip ? clip->length : 0.0f;
    position_.value += scene().time().deltaTime * pitch;
    if (loop) {
        // In a 2 s clip, 2.2 wraps to 0.2. fmod keeps the sign, so playing backwards to -0.3 needs
        // the length added, giving 1.7. A zero length must not reach fmod, which would return NaN.
        position_.value = length > 0.0f ? std::fmod(position_.value, length) : 0.0f;
        if (position_.value < 0.0f) position_.value += length;
        return;
    }
    // The end depends on direction: the clip's length going forwards, 0 going backwards. Without
    // the tolerance, rounding could keep a clip playing one frame too long.
    const bool ended =
        pitch >= 0.0f ? position_.value + kEndTolerance >= length : position_.value <= kEndTolerance;
    if (ended) Stop();
}

}  // namespace Engine
