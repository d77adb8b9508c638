/*
 * Builds a body's drawn pose afresh on each Evaluate by adding up the state poses whose animators
 * are in their state, a bump and a spin. Bump and Spin only record their settings and a start on
 * the scene's clock, so they show from the next Evaluate; a negative start means none is running.
 * PoseMatrix turns the stored pose into a matrix.
 */
#include "render/BodyMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "animation/Animator.h"
#include "core/Scene.h"

namespace Engine {
namespace {

// 0 → 1 → 0 over `length` seconds.
float Swell(float t, float length) {
    if (length <= 0.0f || t <= 0.0f || t >= length) return 0.0f;
    return std::sin(std::numbers::pi_v<float> * t / length);
}

}  // namespace

void BodyMotion::AddStatePose(StatePose pose) {
    poses_.push_back(std::move(pose));
}

void BodyMotion::Bump(float side) {
    bumpSide_ = side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f);
    bumpStart_ = scene().time().time;
}

void BodyMotion::Spin(float degrees, float seconds, Vector3 slide) {
    spinDegrees_ = std::isfinite(degrees) ? degrees : 0.0f;
    // Evaluate reads only x and z of the slide, so y needs no check.
    spinSlide_ = std::isfinite(slide.x) && std::isfinite(slide.z) ? slide : Vector3(0.0f);
    spinSeconds_ = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    spinStart_ = scene().time().time;
}

void BodyMotion::Settle() {
    bumpStart_ = -1.0;
    spinStart_ = -1.0;
    pose_ = Pose{};
}

void BodyMotion::OnDisable() {
    if (settleOnDisable) Settle();
    // Without settling, the start times survive, so the next Evaluate rebuilds a held spin.
    pose_ = Pose{};
}

void BodyMotion::Evaluate() {
    const double now = scene().time().time;
    Pose pose;
    for (const StatePose& statePose : poses_) {
        const Animator* animator = statePose.animator.Get();
        if (!animator || !animator->IsActiveAndEnabled() || !animator->IsInState(statePose.state)) continue;
        if (statePose.hum) {
            const auto t = static_cast<float>(now);
            // The two waves together stay within 1.66 times humHeight, about 0.02 at the default
            // 0.012.
            pose.lift += humHeight * std::sin(t * 47.0f) + humHeight * 0.66f * std::sin(t * 23.0f);
            continue;
        }
        const float swell = Swell(animator->GetCurrentStateTime(), statePose.seconds);
        pose.lean += statePose.leanDegrees * swell;
        pose.pitch += statePose.pitchDegrees * swell;
    }
    if (bumpStart_ >= 0.0) {
        const auto t = static_cast<float>(now - bumpStart_);
        if (t >= bumpSeconds) {
            bumpStart_ = -1.0;
        } else {
            const float swell = Swell(t, bumpSeconds);
            pose.shift += bumpSide_ * bumpShift * swell;
            pose.lean -= bumpSide_ * bumpLeanDegrees * swell;
        }
    }
    if (spinStart_ >= 0.0) {
        const auto t = static_cast<float>(now - spinStart_);
        // The clamp holds a finished spin at its full angle, since spinStart_ is not cleared here;
        // zero seconds jumps straight there.
        const float done = spinSeconds_ > 0.0f ? std::clamp(t / spinSeconds_, 0.0f, 1.0f) : 1.0f;
        // Cubic ease-out: halfway through, 1 - 0.125 = 0.875, so a 360 degree spin already stands
        // at 315.
        const float eased = 1.0f - (1.0f - done) * (1.0f - done) * (1.0f - done);
        pose.yaw += spinDegrees_ * eased;
        pose.advance += spinSlide_.x * eased;
        pose.shift += spinSlide_.z * eased;
    }
    pose_ = pose;
}

Matrix4 BodyMotion::PoseMatrix() const {
    if (pose_.IsRest()) return Matrix4(1.0f);
    const Vector3 lifted = pivot + Vector3(pose_.advance, pose_.lift, pose_.shift);
    // Applied right to left: pivot to the origin, rotate, then back with the offsets added.
    return glm::translate(Matrix4(1.0f), lifted) *
           glm::mat4_cast(EulerDegrees(pose_.lean, pose_.yaw, pose_.pitch)) *
           glm::translate(Matrix4(1.0f), -pivot);
}

}  // namespace Engine
