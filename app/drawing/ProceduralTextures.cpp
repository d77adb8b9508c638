/*
 * Fills a texture texel by texel from integer hashes, with no state kept between calls. Each noise
 * layer takes its own offset from the seed, so the patterns in the colour channels do not line up.
 */
#include "drawing/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace Drawing {
namespace {

// Divides the low 24 bits by their largest value, so both 0 and 1 can come out.
float Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / 16777215.0f;
}

// Smooth value noise on a lattice of `cells` per side, wrapping so the texture tiles.
float ValueNoise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Smoothstep weights: their slope is zero at the lattice points, so neighbouring cells join
    // without a crease. A fraction of 0.25 becomes about 0.156.
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) {
        // Wraps negative indices too. With 4 cells, column 4 reads column 0, which is what makes
        // the edges meet.
        const auto wi = static_cast<std::uint32_t>(((i % cells) + cells) % cells);
        const auto wj = static_cast<std::uint32_t>(((j % cells) + cells) % cells);
        return Hash(wi, wj, seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Clamps first, then adds a half so the cast rounds to nearest: 0.5 gives 128.
std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::vector<std::uint8_t> MakeSurfaceGrain(int size, std::uint32_t seed) {
    size = std::max(size, 4);
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Grain: mostly per-texel chips over a little medium noise.
            const float grain =
                0.65f * Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) +
                0.35f * ValueNoise(u, v, size / 8, seed + 1u);
            // Blotches: two octaves of soft noise.
            const float blotch =
                0.65f * ValueNoise(u, v, 4, seed + 2u) + 0.35f * ValueNoise(u, v, 8, seed + 3u);
            // Cracks: where a wavy noise crosses its middle, thin and dark.
            const float wave = ValueNoise(u, v, 6, seed + 4u) + 0.3f * ValueNoise(u, v, 24, seed + 5u);
            // The wave spans 0 to 1.3, so 0.65 is its middle. Within 1/30 of it the value drops
            // below 1: 0.66 gives 0.3, and 0.65 itself gives 0.
            const float crack = std::clamp(std::abs(wave - 0.65f) * 30.0f, 0.0f, 1.0f);
            // Widened before multiplying, so the offset is not computed in int.
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) *
                4u;
            texels[at + 0] = Byte(grain);
            texels[at + 1] = Byte(blotch);
            texels[at + 2] = Byte(crack);
            texels[at + 3] = 255;
        }
    return texels;
}

}  // namespace Drawing
