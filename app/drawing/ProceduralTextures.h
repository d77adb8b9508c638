#pragma once
// Textures the renderer makes for itself at start-up (no image files): the grain of the world's
// surfaces.
#include <cstdint>
#include <vector>

namespace Drawing {

// A tileable RGBA texture of `size` x `size` texels (size a power of two): red is fine grain
// (asphalt chips, grass blades), green soft blotches (patches, wear), blue thin dark cracks and
// seams; alpha is 255. The same seed gives the same texture.
std::vector<std::uint8_t> MakeSurfaceGrain(int size, std::uint32_t seed);

}  // namespace Drawing
