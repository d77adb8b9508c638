#pragma once
#include <array>
#include <memory>

#include "audio/AudioClip.h"
#include "core/Component.h"
#include "core/Transient.h"

namespace Engine {

// Which of the player's volumes a source follows (besides the master volume).
enum class AudioGroup { Effects, Music };

// A sound source on a scene object: one clip played with pitch, volume and looping, plus any
// number of overlapping one-shots. This is the model the game drives and tests read; a front
// end plays what it shows (the clip while isPlaying(), restarting when playCount() changes, and
// every one-shot it has not yet seen).
//
// Playback runs on the scene's frame time: a clip started in one frame advances from the next,
// by frame time × pitch per frame, so a non-looping clip stops being played after its length
// divided by the pitch. Deactivating the object (or disabling the source) stops it.
class AudioSource : public ComponentOf<AudioSource> {
public:
    std::shared_ptr<const AudioClip> clip;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool playOnEnable = false;  // starts the clip each time the source becomes active
    AudioGroup group = AudioGroup::Effects;
    // Where the listener hears it: -1 on the left, 0 ahead, 1 on the right (its one-shots too).
    float pan = 0.0f;

    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
    };
    static constexpr int kKeptOneShots = 16;  // the most recent one-shots a front end can still read

    AudioSource() = default;

    // Starts the clip from the beginning (a paused clip too). Without a clip nothing plays; an
    // inactive source cannot play.
    void Play();
    // Plays a clip once over whatever is playing; it does not change isPlaying() or time().
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();

    bool isPlaying() const { return playing_.value && !paused_.value; }
    bool isPaused() const { return playing_.value && paused_.value; }
    // Playback position in the clip, in seconds; 0 when stopped.
    float time() const { return position_.value; }
    void SetTime(float seconds);

    // What front ends and tests read.
    long long playCount() const { return playCount_.value; }
    long long oneShotCount() const { return oneShotCount_.value; }
    // One-shot number `n` (0 is the first ever played), or null once it is older than the
    // last kKeptOneShots.
    const OneShot* GetOneShot(long long n) const;
    const AudioClip* lastOneShot() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Transient<bool> playing_;
    Transient<bool> paused_;
    Transient<float> position_;
    Transient<long long, -1> startFrame_;
    Transient<long long> playCount_;
    Transient<long long> oneShotCount_;
    Transient<std::array<OneShot, kKeptOneShots>> oneShots_;
};

}  // namespace Engine
