#pragma once
#include <cstdint>
#include <functional>

#include "tween/Ease.h"

namespace Engine {

class TweenRunner;

// A small handle to one running tween: the slot it runs in and the slot's generation, so a
// handle to a finished or killed tween reads inactive instead of reaching a newer tween that
// reuses the slot. The setters chain and do nothing once the tween is no longer active:
//   TweenLocalMove(coin, Vector3(0.0f), 0.25f).SetEase(Ease::OutCubic).OnComplete([&] { ... });
// A handle belongs to its scene's tween runner and must not be used after the scene is gone.
// It is not designer state: a component that keeps one should not copy it into an instance.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease ease);
    // Rounds every written value to whole units (the exact end value is still written last).
    TweenHandle& SetSnapping(bool snapping = true);
    // Runs once, after the end value is written. It may start new tweens, also on the same target.
    TweenHandle& OnComplete(std::function<void()> action);

    // Stops the tween where it is; with `complete`, writes the end value and runs the completion
    // action first (unless the target is gone, in which case nothing is called).
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    friend class TweenRunner;
    TweenHandle(TweenRunner* runner, std::uint32_t index, std::uint32_t generation)
        : runner_(runner), index_(index), generation_(generation) {}

    TweenRunner* runner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace Engine
