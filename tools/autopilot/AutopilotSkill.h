#pragma once
#include <cstdint>

namespace Tools {

// How well the autopilot drives, from 0 (a beginner) to 1 (it reads the road perfectly). A skill
// below 1 makes it human: it reacts late, now and then misjudges a gap or lets a pickup go, and
// often cruises a step below the top. Its own decisions draw from a generator of their own,
// seeded with the session, so the game's random numbers follow the seed as before.
struct AutopilotSkill {
    float level = 1.0f;

    // Seconds between something appearing on the road and the pilot acting on it: 0.6 s at 0,
    // 0.15 s at 1.
    float ReactionSeconds() const;
    // The chance that the pilot misjudges the room in the other lanes when it has to get out
    // of its own: it then takes a lane without checking what is beside it.
    float MisjudgeChance() const;
    // The chance that the pilot lets a coin group or a power-up go instead of steering for it.
    float MissPickupChance() const;
    // The chance that the pilot aims for the top step when it accelerates; otherwise it
    // cruises one step below (two, now and then, at a low skill).
    float TopStepChance() const;
    // The level clamped to 0..1 (a level that is not a number counts as 1).
    float Clamped() const;
};

// A small seeded generator for the pilot's own decisions (SplitMix64: the same numbers on
// every platform).
class PilotDice {
public:
    explicit PilotDice(std::uint64_t seed = 0) : state_(seed) {}
    // Uniform in [0, 1).
    float Value();
    bool Chance(float probability) { return Value() < probability; }

private:
    std::uint64_t state_;
};

}  // namespace Tools
