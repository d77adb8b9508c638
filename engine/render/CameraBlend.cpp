/*
 * Moves a linear progress towards the menu or race view each frame and eases it only when read, so
 * a change of direction midway continues from the current place.
 */
#include "render/CameraBlend.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/Scene.h"
#include "core/Transform.h"

namespace Engine {

bool CameraBlend::WantsMenu() const {
    for (const Ref<Component>& view : raceViews)
        if (const Component* race = view.Get(); race && race->IsActiveAndEnabled()) return false;
    return true;
}

void CameraBlend::Start() {
    progress_ = WantsMenu() ? 1.0f : 0.0f;
}

void CameraBlend::LateUpdate() {
    // A zero, negative or non-finite duration completes the blend in one frame.
    const float step =
        blendSeconds > 0.0f && std::isfinite(blendSeconds) ? scene().time().deltaTime / blendSeconds : 1.0f;
    progress_ = std::clamp(progress_ + (WantsMenu() ? step : -step), 0.0f, 1.0f);
}

float CameraBlend::MenuWeight() const {
    // Smoothstep, flat at both ends: 0.25 gives 0.0625 * 2.5 = 0.156.
    return progress_ * progress_ * (3.0f - 2.0f * progress_);
}

Vector3 CameraBlend::DrawnLocalPosition() const {
    return glm::mix(transform().localPosition(), menuPosition, MenuWeight());
}

Quaternion CameraBlend::DrawnLocalRotation() const {
    return glm::slerp(transform().localRotation(), menuRotation, MenuWeight());
}

}  // namespace Engine
