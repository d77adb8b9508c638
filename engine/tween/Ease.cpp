/*
 * Maps a tween's elapsed fraction to its eased fraction, building most curves from the In form of
 * their family. Evaluate settles the ends and Linear first, then splits the enum value into a
 * family and a position and passes them to In, Out or InOut; the InOut forms of Back and Elastic
 * have formulas of their own there. That arithmetic and the name table both rely on the order of
 * the enum, so the three must change together. Nothing here keeps state.
 */
#include "tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of the Back curves (about 10%)
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness, raised so that neighbours meet at 1: at t = 1/2.75 the first
// gives 7.5625 / 2.75² = 1 and the second 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The In curve of a family; Out and InOut are derived from it by symmetry.
float In(Ease family, float t) {
    switch (family) {
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::InExpo:
            // Gives 2^-10, about 0.001, at t = 0; Evaluate returns the exact 0 before getting
            // here.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::InCirc:
            return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::InBack:
            // Dips below 0 before rising: about -0.088 at t = 0.5.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        default:
            return t;
    }
}

// In turned half a turn about (0.5, 0.5): OutQuad at 0.25 is 1 - 0.75² = 0.4375.
float Out(Ease inFamily, float t) {
    return 1.0f - In(inFamily, 1.0f - t);
}

// In at half size, then its mirror image; both halves reach 0.5 in the middle. InOutQuad gives
// 0.125 at 0.25 and 0.875 at 0.75.
float InOut(Ease inFamily, float t) {
    return t < 0.5f ? In(inFamily, 2.0f * t) / 2.0f : 1.0f - In(inFamily, 2.0f - 2.0f * t) / 2.0f;
}

// clang-format off
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
// clang-format on

}  // namespace

float Evaluate(Ease ease, float t) {
    // Written as a negation so that NaN, which fails every ordered comparison, also ends here.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const int index = static_cast<int>(ease);
    if (index <= 0 || index >= kEaseCount) return t;  // Linear, or a value outside the table
    // The families are laid out In, Out, InOut after Linear.
    const int position = (index - 1) % 3;
    // OutQuad is 5: position (5 - 1) % 3 = 1, and 5 - 1 = 4 is InQuad.
    const auto inFamily = static_cast<Ease>(index - position);
    switch (inFamily) {
        case Ease::InBack:
            // The symmetric form of Back uses a larger overshoot, as the usual curves do.
            if (position == 2) {
                const float u = 2.0f * t;
                return t < 0.5f ? (u * u * ((kBackInOut + 1.0f) * u - kBackInOut)) / 2.0f
                                : ((u - 2.0f) * (u - 2.0f) * ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) +
                                   2.0f) /
                                      2.0f;
            }
            break;
        case Ease::InElastic:
            // The symmetric Elastic oscillates at its own period.
            if (position == 2) {
                constexpr float c = 2.0f * kPi / 4.5f;
                return t < 0.5f
                           ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                           : (std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f +
                                 1.0f;
            }
            break;
        default:
            break;
    }
    switch (position) {
        case 0:
            return In(inFamily, t);
        case 1:
            return Out(inFamily, t);
        default:
            return InOut(inFamily, t);
    }
}

std::string_view EaseName(Ease ease) {
    const int index = static_cast<int>(ease);
    // The fallback matches Evaluate, which treats such values as Linear.
    if (index < 0 || index >= kEaseCount) return "Linear";
    return kNames[static_cast<std::size_t>(index)];
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // An alias without a table entry, so it does not survive a round trip: EaseName gives
    // "OutQuad" for it.
    if (name == "Default") return Ease::Default;
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace Engine
