#include "render/CameraKick.h"

#include <algorithm>
#include <cmath>

#include "core/Scene.h"

namespace Engine {

namespace {
// Seconds as a share of a frame's time; a missing or broken time moves at once.
float StepOver(float dt, float seconds) {
    return seconds > 0.0f && std::isfinite(seconds) ? dt / seconds : 1.0f;
}
}  // namespace

float CameraKick::Strength() const {
    const float x = std::clamp(level_.value, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

void CameraKick::LateUpdate() {
    const float dt = std::max(scene().time().deltaTime, 0.0f);
    float& level = level_.value;
    if (rising_.value) {
        level += StepOver(dt, riseSeconds);
        if (level >= 1.0f) {
            level = 1.0f;
            rising_.value = false;
        }
    } else if (level > 0.0f) {
        level = std::max(0.0f, level - StepOver(dt, settleSeconds));
    }
}

void CameraKick::OnDisable() {
    level_.value = 0.0f;
    rising_.value = false;
}

}  // namespace Engine
