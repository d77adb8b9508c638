#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Ref.h"

namespace Engine {

class Animator;

// How a body moves on its springs, as the front end draws it: it leans into lane changes,
// pitches when it speeds up or slows down and hums while it drives (each tied by the scene to
// an animator state), knocks sideways when it bumps into the road's edge and spins after a
// crash (asked for by game code). The motion is drawn only: it moves no collider.
//
// Axes are the object's own: x along the body, y up, z across. Lean rolls about x, pitch turns
// about z, yaw about y, all about `pivot`; shift moves along z, advance along x.
class BodyMotion : public ComponentOf<BodyMotion> {
public:
    // While `animator` is in `state`, the body leans and pitches by the given degrees, swelling
    // from 0 to the full angle and back over `seconds`; with `hum` it bobs instead, for as long
    // as the state lasts.
    struct StatePose {
        Ref<Animator> animator;
        std::string state;
        float leanDegrees = 0.0f;
        float pitchDegrees = 0.0f;
        float seconds = 0.5f;
        bool hum = false;
    };
    struct Pose {
        float lean = 0.0f, pitch = 0.0f, yaw = 0.0f, lift = 0.0f, shift = 0.0f, advance = 0.0f;
        bool IsRest() const {
            return lean == 0.0f && pitch == 0.0f && yaw == 0.0f && lift == 0.0f && shift == 0.0f &&
                   advance == 0.0f;
        }
    };

    Vector3 pivot{0.0f, 0.5f, 0.0f};
    float humHeight = 0.012f;  // of the bob while a humming state lasts
    float bumpShift = 0.3f;    // how far a bump knocks the body across
    float bumpLeanDegrees = 4.0f;
    float bumpSeconds = 0.3f;
    // A body that is pooled (a car of the traffic) forgets its spin when it is put away, so it
    // comes back straight.
    bool settleOnDisable = false;

    void AddStatePose(StatePose pose);
    // A knock towards the side the body was steered to: `side` > 0 towards +z, < 0 towards -z.
    void Bump(float side);
    // Turns the body by `degrees` about its up axis over `seconds`, slowing to a stop, and holds
    // it there until Settle; `slide` (x along the body, z across) pushes it that far meanwhile.
    void Spin(float degrees, float seconds, Vector3 slide = Vector3(0.0f));
    // Ends a bump and a spin at once (the body is put back on the road).
    void Settle();

    // The pose of this frame (brought up to date after the frame's updates).
    const Pose& pose() const { return pose_; }
    // The pose as a matrix in the object's local space, about the pivot.
    Matrix4 PoseMatrix() const;
    // Brings the pose up to date at the scene's time; LateUpdate does it every frame.
    void Evaluate();

    void LateUpdate() override { Evaluate(); }
    void OnDisable() override;

private:
    std::vector<StatePose> poses_;
    float bumpSide_ = 0.0f;
    double bumpStart_ = -1.0;
    float spinDegrees_ = 0.0f;
    float spinSeconds_ = 0.0f;
    Vector3 spinSlide_{0.0f};
    double spinStart_ = -1.0;
    Pose pose_;
};

}  // namespace Engine
