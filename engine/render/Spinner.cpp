/*
 * Derives turn and bob from the given time alone, keeping no state between calls.
 */
#include "render/Spinner.h"

#include <cmath>
#include <numbers>

namespace Engine {

float Spinner::AngleAt(float time, float x) const {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    // At 172 degrees per second, time 3 and x 0 give 516, wrapped to 156 degrees.
    return std::fmod(time * degreesPerSecond + x * stepDegreesPerUnit, 360.0f) * kRadians;
}

float Spinner::BobAt(float time) const {
    if (bobHeight == 0.0f) return 0.0f;
    return bobHeight * std::sin(time * bobsPerSecond * 2.0f * std::numbers::pi_v<float>);
}

}  // namespace Engine
