#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneSystem.h"
#include "tween/Ease.h"
#include "tween/TweenHandle.h"
#include "tween/detail/ShakeMotion.h"

namespace Engine {

class Scene;
class SceneObject;
class RectTransform;
class Image;
class AudioSource;

// The tweens of a scene. Each tween moves one property of one target from the value it has
// when the tween is created to an end value over a duration, along an easing curve. The scene
// calls Update once per frame (after Update, routines and delayed calls): a tween advances from
// the first frame after the one it was created in, writes its value every frame, and at the end
// writes the exact end value, then runs its completion action.
//
// A tween holds weak references to its target: once the target (or its scene object) is
// destroyed, the tween is dropped without touching the target or calling its completion action.
// Tweens on inactive objects keep running. Tweens on the same property run side by side (the
// later one writes last) unless one is killed; KillTweensOf stops every tween of a target.
//
// Slots are reused, so running tweens allocate nothing per frame; only a completion action may
// allocate, when it is set.
class TweenRunner : public SceneSystem {
public:
    explicit TweenRunner(Scene& scene);
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    TweenHandle TweenLocalMove(SceneObject& object, const Vector3& end, float duration);
    // The z of the world position only; x and y stay free for other motion.
    TweenHandle TweenPositionZ(SceneObject& object, float endZ, float duration);
    TweenHandle TweenLocalScale(SceneObject& object, const Vector3& end, float duration);
    TweenHandle TweenAnchoredPosition(RectTransform& rect, const Vector2& end, float duration);
    TweenHandle TweenAnchorMax(RectTransform& rect, const Vector2& end, float duration);
    // The alpha of the image's colour; red, green and blue are left as they are.
    TweenHandle TweenAlpha(Image& image, float endAlpha, float duration);
    TweenHandle TweenPitch(AudioSource& source, float endPitch, float duration);
    // Shakes the local position around where it is now: `vibrato` moves per second, each at most
    // `randomness` degrees away from straight back, `strength` world units far, shrinking to 0
    // with `fadeOut`; it ends exactly at the start position. Random numbers come from the seeded
    // Engine::Random (all drawn when the shake is created). Moves at a steady pace: its ease is
    // not used.
    TweenHandle ShakePosition(SceneObject& object, float duration, float strength, int vibrato = 10,
                              float randomness = 90.0f, bool fadeOut = true);

    // Kills every tween whose target is `target`; for a scene object, also those of its
    // components (its rectangle, image, audio source). Returns how many were killed.
    int KillTweensOf(const Object& target, bool complete = false);
    int ActiveCount() const;

    void Update(float dt);

private:
    friend class TweenHandle;

    void RunStage(float frameSeconds) override { Update(frameSeconds); }

    enum class Property : std::uint8_t {
        LocalPosition,
        PositionZ,
        LocalScale,
        AnchoredPosition,
        AnchorMax,
        Alpha,
        Pitch,
        Shake,
    };
    enum class State : std::uint8_t { Free, Running, Dead };

    struct Tween {
        std::uint32_t generation = 0;
        State state = State::Free;
        Property property = Property::LocalPosition;
        Ease ease = Ease::Default;
        bool snapping = false;
        long long createdFrame = 0;
        float duration = 0.0f;
        float elapsed = 0.0f;
        Vector3 from{0.0f};  // scalars use x, 2D values x and y
        Vector3 to{0.0f};
        Ref<Object> target;
        Ref<SceneObject> owner;  // the scene object of the target (the target itself for transforms)
        std::function<void()> onComplete;
        ShakeMotion shake;
    };

    TweenHandle Start(Property property, Object& target, SceneObject& owner, const Vector3& from,
                      const Vector3& to, float duration);
    Tween* Find(const TweenHandle& handle);
    const Tween* Find(const TweenHandle& handle) const;
    void Kill(std::uint32_t index, bool complete);
    void Complete(std::uint32_t index);
    void Write(const Tween& tween, Vector3 value) const;
    static bool TargetGone(const Tween& tween);
    void Release();

    Scene* scene_;
    std::vector<Tween> slots_;
    std::vector<std::uint32_t> running_;  // slots in creation order; dead ones leave at the end of Update
    std::vector<std::uint32_t> free_;
};

}  // namespace Engine
