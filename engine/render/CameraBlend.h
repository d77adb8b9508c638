#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Ref.h"

namespace Engine {

// The view a front end draws a camera from: its own place while any of `raceViews` (the run's
// components and windows: the run controller, the fail window) is active and enabled, a menu
// view (`menuPosition`, `menuRotation`, in the camera's parent's space) otherwise, with an eased
// blend of `blendSeconds` whenever that changes. Only the picture moves: the camera's
// transform, which the game reads, stays as the game sets it.
class CameraBlend : public ComponentOf<CameraBlend> {
public:
    Vector3 menuPosition{0.0f};
    Quaternion menuRotation{IdentityRotation()};
    float blendSeconds = 1.2f;
    std::vector<Ref<Component>> raceViews;

    // 1 at the menu view, 0 at the camera's own place; eased.
    float MenuWeight() const;
    // The camera's local place as drawn this frame.
    Vector3 DrawnLocalPosition() const;
    Quaternion DrawnLocalRotation() const;

    void Start() override;
    void LateUpdate() override;

private:
    bool WantsMenu() const;
    float progress_ = 1.0f;  // towards the menu view, linear 0..1
};

}  // namespace Engine
