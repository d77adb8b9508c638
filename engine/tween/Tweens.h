#pragma once
// The tweens as free functions on their targets, for game code:
//   Engine::TweenAnchoredPosition(rect, inScreen, 0.3f).SetEase(ease).SetSnapping(true);
// Each starts the tween on the runner of the target's scene (see TweenRunner.h).
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "tween/TweenRunner.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace Engine {

inline TweenHandle TweenLocalMove(SceneObject& object, const Vector3& end, float duration) {
    return object.scene().tweens().TweenLocalMove(object, end, duration);
}
inline TweenHandle TweenPositionZ(SceneObject& object, float endZ, float duration) {
    return object.scene().tweens().TweenPositionZ(object, endZ, duration);
}
inline TweenHandle TweenLocalScale(SceneObject& object, const Vector3& end, float duration) {
    return object.scene().tweens().TweenLocalScale(object, end, duration);
}
inline TweenHandle TweenAnchoredPosition(RectTransform& rect, const Vector2& end, float duration) {
    return rect.scene().tweens().TweenAnchoredPosition(rect, end, duration);
}
inline TweenHandle TweenAnchorMax(RectTransform& rect, const Vector2& end, float duration) {
    return rect.scene().tweens().TweenAnchorMax(rect, end, duration);
}
inline TweenHandle TweenAlpha(Image& image, float endAlpha, float duration) {
    return image.scene().tweens().TweenAlpha(image, endAlpha, duration);
}
inline TweenHandle TweenPitch(AudioSource& source, float endPitch, float duration) {
    return source.scene().tweens().TweenPitch(source, endPitch, duration);
}
inline TweenHandle ShakePosition(SceneObject& camera, float duration, float strength, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true) {
    return camera.scene().tweens().ShakePosition(camera, duration, strength, vibrato, randomness, fadeOut);
}
// Kills the tweens of an object (and of its components), or of one component.
inline int KillTweensOf(SceneObject& target, bool complete = false) {
    return target.scene().tweens().KillTweensOf(target, complete);
}
inline int KillTweensOf(Component& target, bool complete = false) {
    return target.scene().tweens().KillTweensOf(target, complete);
}

}  // namespace Engine
