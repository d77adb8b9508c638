/*
 * Turns elapsed time into a shaking offset that starts and ends at zero. Begin splits the duration
 * into equal moves and draws the first point; OffsetAt walks forward to the move the time falls
 * in, drawing one point per move entered, and blends between that move's two ends. The path
 * depends only on the arguments of Begin, since its random numbers come from the seed given there.
 */
#include "tween/detail/ShakeMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {
constexpr int kMaxMoves = 100000;  // bounds a huge vibrato × duration before it is made an int
}

void ShakeMotion::Begin(float duration, float strength, int vibrato, float randomness, bool fadeOut,
                        std::uint64_t seed) {
    generator_ = seed;
    const float wanted = static_cast<float>(vibrato) * duration;
    // 10 moves per second for 0.5 seconds give 5 moves of 0.1 seconds. The comparison is false for
    // NaN, so that case also ends up with 2 moves.
    moves_ = wanted >= 2.0f ? static_cast<int>(std::min(wanted, static_cast<float>(kMaxMoves))) : 2;
    moveLength_ = duration > 0.0f ? duration / static_cast<float>(moves_) : 0.0f;
    strength_ = std::isfinite(strength) ? std::abs(strength) : 0.0f;
    randomness_ = randomness >= 0.0f ? std::min(randomness, 180.0f) : 0.0f;  // NaN reads as 0
    fadeOut_ = fadeOut;
    move_ = 0;
    from_ = Vector3(0.0f);
    to_ = NextPoint();
}

Vector3 ShakeMotion::OffsetAt(float elapsed) {
    if (moves_ <= 0) return Vector3(0.0f);
    float position = moveLength_ > 0.0f ? elapsed / moveLength_ : static_cast<float>(moves_);
    position = std::clamp(position, 0.0f, static_cast<float>(moves_));
    const int move = std::min(static_cast<int>(position), moves_ - 1);
    // Skipped moves are stepped through one by one, because each direction builds on the last; a
    // long frame therefore leaves the path unchanged.
    while (move_ < move) {
        ++move_;
        from_ = to_;
        to_ = NextPoint();
    }
    return glm::mix(from_, to_, std::clamp(position - static_cast<float>(move_), 0.0f, 1.0f));
}

Vector3 ShakeMotion::NextPoint() {
    if (move_ >= moves_ - 1) return Vector3(0.0f);
    if (move_ == 0) {
        direction_ = RandomDirection();
    } else {
        // Turn straight back, then tilt by up to `randomness` degrees about a random axis
        // across that direction.
        const Vector3 back = -direction_;
        Vector3 axis = glm::cross(back, RandomDirection());
        // A random direction almost parallel to `back` gives a near-zero cross product, which
        // cannot be normalized.
        if (glm::dot(axis, axis) < 1e-8f)
            axis = glm::cross(back, std::abs(back.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
        axis = glm::normalize(axis);
        const float angle = glm::radians((NextUnit() * 2.0f - 1.0f) * randomness_);
        direction_ = glm::normalize(back * std::cos(angle) + glm::cross(axis, back) * std::sin(angle));
    }
    // With 5 moves the first four points lie at 1, 0.8, 0.6 and 0.4 of the strength.
    const float left = fadeOut_ ? static_cast<float>(moves_ - move_) / static_cast<float>(moves_) : 1.0f;
    return direction_ * (strength_ * left);
}

float ShakeMotion::NextUnit() {
    // SplitMix64: tiny, and the same numbers everywhere.
    std::uint64_t z = (generator_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30u)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27u)) * 0x94d049bb133111ebULL;
    z ^= z >> 31u;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return static_cast<float>(z >> 40u) * (1.0f / 16777216.0f);
}

Vector3 ShakeMotion::RandomDirection() {
    // Uniform on the sphere: a uniform height and a uniform angle around the vertical.
    const float y = NextUnit() * 2.0f - 1.0f;
    const float angle = NextUnit() * 2.0f * std::numbers::pi_v<float>;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return Vector3(ring * std::cos(angle), y, ring * std::sin(angle));
}

}  // namespace Engine
