#pragma once
#include "core/Component.h"
#include "core/Transient.h"

namespace Engine {

// A short push felt in the picture: the field of view widens by up to `fieldOfViewKick` degrees
// and the eye pulls back along the view by up to `pull` units, rising in `riseSeconds` and
// easing back over `settleSeconds`. A kick during a kick rises again from where it is, so quick
// kicks never jump. Only the picture moves: the camera's field of view and transform, which the
// game reads, stay as the game sets them.
class CameraKick : public ComponentOf<CameraKick> {
public:
    float fieldOfViewKick = 7.0f;
    float pull = 0.9f;
    float riseSeconds = 0.08f;
    float settleSeconds = 0.45f;

    void Kick() { rising_.value = true; }
    // 0 at rest, 1 at the peak; eased.
    float Strength() const;
    float FieldOfViewOffset() const { return fieldOfViewKick * Strength(); }
    float PullOffset() const { return pull * Strength(); }

    void LateUpdate() override;
    void OnDisable() override;

private:
    Transient<float> level_;  // linear 0..1
    Transient<bool> rising_;
};

}  // namespace Engine
