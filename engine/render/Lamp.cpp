/*
 * Works out a lamp's brightness from its switching animator's state and the given time.
 */
#include "render/Lamp.h"

#include <cmath>

#include "animation/Animator.h"

namespace Engine {

bool Lamp::IsOn() const {
    const Animator* animator = switchedBy.Get();
    return !(animator && animator->IsActiveAndEnabled() && animator->IsInState(offState));
}

float Lamp::BrightnessAt(float time) const {
    if (!IsOn()) return 0.0f;
    if (flashesPerSecond <= 0.0f || !std::isfinite(flashesPerSecond)) return 1.0f;
    const float cycle = time * flashesPerSecond + phase;
    // At 2 flashes per second and phase 0, time 0.3 gives 0.6, the dim half.
    return cycle - std::floor(cycle) < 0.5f ? 1.0f : dimLevel;
}

}  // namespace Engine
