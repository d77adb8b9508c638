/*
 * Turns one skill level into the delays and odds the pilot plays by, each computed from the
 * clamped level, and draws the random values such odds are compared with.
 */
#include "autopilot/AutopilotSkill.h"

#include <algorithm>
#include <cmath>

namespace Tools {

float AutopilotSkill::Clamped() const {
    if (!std::isfinite(level)) return 1.0f;
    return std::clamp(level, 0.0f, 1.0f);
}

float AutopilotSkill::ReactionSeconds() const {
    return 0.6f - 0.45f * Clamped();
}

float AutopilotSkill::MisjudgeChance() const {
    const float lack = 1.0f - Clamped();
    return 0.5f * lack * lack;
}

float AutopilotSkill::MissPickupChance() const {
    return 0.8f * (1.0f - Clamped());
}

float AutopilotSkill::TopStepChance() const {
    const float skill = Clamped();
    return skill * skill;
}

float PilotDice::Value() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and not 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace Tools
