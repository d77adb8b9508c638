#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Transient.h"

namespace Engine {

// What a particle effect looks like; the front end draws each kind in its own way.
enum class ParticleKind : std::uint8_t {
    Burst,       // pieces flying out from a point (a crash)
    Sparks,      // short bright streaks
    Smoke,       // slow, growing puffs
    SpeedLines,  // streaks rushing past (top speed)
};

// A particle effect as data: what it emits and whether it is emitting. Playing is measured on
// the scene's clock (TimeSincePlay); the front end simulates and draws the particles from it.
// With playOnEnable (the default) it starts whenever its object becomes active, so a pooled
// burst replays on every spawn; deactivating the object stops it.
class ParticleEffect : public ComponentOf<ParticleEffect> {
public:
    ParticleKind kind = ParticleKind::Burst;
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float rate = 20.0f;     // particles per second while emitting
    int burstCount = 0;     // particles emitted at once when it starts
    float duration = 1.0f;  // seconds one play emits for, unless looping
    bool looping = false;
    float lifetime = 1.0f;  // seconds each particle lives
    float speed = 5.0f;     // start speed, units per second
    float size = 0.2f;      // start size, units
    bool playOnEnable = true;

    ParticleEffect() = default;

    // Starts emitting from the beginning; an inactive effect cannot play.
    void Play();
    void Stop();
    // Emitting: played, not stopped, and looping or still within its duration.
    bool isPlaying() const;
    // Seconds since the last Play (0 if never played).
    float TimeSincePlay() const;
    // Plays so far: a change tells a front end that the effect started over.
    int playCount() const { return playCount_.value; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Transient<bool> playing_;
    Transient<double> playTime_;
    Transient<int> playCount_;
};

}  // namespace Engine
