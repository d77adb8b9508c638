#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace Racing {

// The share of the remaining gap that a value closes in one frame when it approaches its target
// at `rate` per second: rate × dt, kept within 0 to 1 (a bad rate closes nothing).
inline float ApproachFraction(float rate, float dt) {
    const float fraction = rate * dt;
    if (!(fraction > 0.0f)) return 0.0f;
    return fraction < 1.0f ? fraction : 1.0f;
}

inline float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Entry `index` of a per-step table, or `fallback` when the table has no such entry.
inline float StepValue(const std::vector<float>& table, int index, float fallback) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return fallback;
    return table[static_cast<std::size_t>(index)];
}

}  // namespace Racing
