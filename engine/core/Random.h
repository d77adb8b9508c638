#pragma once
#include <cstdint>

namespace Engine {

// The one seeded random source of the program, so that a run replays exactly from its seed.
// (PCG32: the same numbers on every platform and compiler.)
class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform in [min, max]; both bounds can be drawn. Swapped bounds are put in order.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when the range is empty.
    static int Range(int min, int max);
    // Uniform in [0, 1], both bounds included.
    static float Value();
    static std::uint32_t NextUInt();

private:
    static std::uint64_t state_;
    static std::uint64_t increment_;
};

}  // namespace Engine
