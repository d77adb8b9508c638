/*
 * Draws 32-bit numbers from a 64-bit state and shapes them into floats and ints, each draw moving
 * the state on through NextUInt.
 */
#include "core/Random.h"

#include <utility>

namespace Engine {

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    // The low bit is forced to one because the generator reaches its full period only with an odd
    // increment.
    increment_ = (seed << 1u) | 1u;
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Masking with 31 turns the left shift into 0 instead of an undefined 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(NextUInt()) / 4294967295.0);
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return static_cast<float>(min + (static_cast<double>(max) - min) *
                                        (static_cast<double>(NextUInt()) / 4294967295.0));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-shift with rejection: unbiased over the span.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // For span 6 this is 2^32 mod 6 = 4, so products with a low word of 0 to 3 are drawn
        // again.
        const auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(m >> 32u));
}

}  // namespace Engine
