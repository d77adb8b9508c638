#pragma once
#include <optional>
#include <string_view>

namespace Engine {

// Easing curves of tweens: they map the elapsed fraction of a tween (0..1) to the fraction of
// the way from the start value to the end value. Back and Elastic overshoot; Bounce bounces.
// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Default = OutQuad,  // the curve of tweens that are given none
};
// clang-format on

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The curve at t; t is clamped to [0, 1] (NaN reads as 0), and the ends are exact: 0 at 0, 1 at 1.
float Evaluate(Ease ease, float t);

// The curve's name as written in data assets ("Linear", "OutQuad", ...), and back.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace Engine
