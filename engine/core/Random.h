#pragma once
#include <cstdint>

namespace Engine {

// A seeded random source, so that a run replays exactly from its seed. Each scene owns one
// (`Scene::random()`); whoever draws reaches it through its scene or is handed one.
// (PCG32: the same numbers on every platform and compiler.)
class Random {
public:
    void Seed(std::uint64_t seed);
    // Uniform in [min, max]; both bounds can be drawn. Swapped bounds are put in order.
    float Range(float min, float max);
    // Uniform in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    // Uniform in [0, 1], both bounds included.
    float Value();
    std::uint32_t NextUInt();

private:
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
    std::uint64_t increment_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace Engine
