#include "desktop/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace Desktop {
namespace {

struct Colour {
    float r, g, b, a;
};

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy) and radius r.
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// The colour at a point of the unit square (0..1, y downwards), before anti-aliasing.
Colour Sample(float x, float y) {
    Colour c{0.0f, 0.0f, 0.0f, 0.0f};
    auto over = [&c](Colour top) {
        const float a = top.a + c.a * (1.0f - top.a);
        if (a <= 0.0f) return;
        c = {(top.r * top.a + c.r * c.a * (1.0f - top.a)) / a,
             (top.g * top.a + c.g * c.a * (1.0f - top.a)) / a,
             (top.b * top.a + c.b * c.a * (1.0f - top.a)) / a, a};
    };
    if (RoundedBox(x, y, 0.5f, 0.5f, 0.48f, 0.48f, 0.2f) > 0.0f) return c;
    // Sky fading to the horizon, then the ground.
    const float horizon = 0.42f;
    if (y < horizon) {
        const float t = y / horizon;
        over({0.05f + 0.12f * t, 0.07f + 0.16f * t, 0.20f + 0.25f * t, 1.0f});
    } else {
        over({0.10f, 0.28f, 0.16f, 1.0f});
    }
    // The road narrows towards a vanishing point on the horizon.
    if (y >= horizon) {
        const float depth = (y - horizon) / (1.0f - horizon);
        const float half = 0.04f + 0.44f * depth;
        if (std::abs(x - 0.5f) < half) over({0.30f, 0.31f, 0.35f, 1.0f});
        // Dashed centre line, dashes longer near the viewer.
        const float dash = std::fmod(std::sqrt(depth) * 6.0f, 1.0f);
        if (std::abs(x - 0.5f) < 0.006f + 0.018f * depth && dash < 0.5f) over({0.95f, 0.95f, 0.9f, 1.0f});
    }
    // The car from behind: body, cabin window, rear lights, tyres.
    if (RoundedBox(x, y, 0.35f, 0.86f, 0.045f, 0.05f, 0.02f) < 0.0f ||
        RoundedBox(x, y, 0.65f, 0.86f, 0.045f, 0.05f, 0.02f) < 0.0f)
        over({0.06f, 0.06f, 0.07f, 1.0f});
    if (RoundedBox(x, y, 0.5f, 0.62f, 0.15f, 0.08f, 0.06f) < 0.0f) over({0.92f, 0.68f, 0.10f, 1.0f});
    if (RoundedBox(x, y, 0.5f, 0.63f, 0.11f, 0.05f, 0.03f) < 0.0f) over({0.18f, 0.25f, 0.38f, 1.0f});
    if (RoundedBox(x, y, 0.5f, 0.77f, 0.22f, 0.09f, 0.05f) < 0.0f) over({0.98f, 0.76f, 0.15f, 1.0f});
    if (RoundedBox(x, y, 0.36f, 0.75f, 0.05f, 0.025f, 0.015f) < 0.0f ||
        RoundedBox(x, y, 0.64f, 0.75f, 0.05f, 0.025f, 0.015f) < 0.0f)
        over({0.95f, 0.15f, 0.12f, 1.0f});
    return c;
}

}  // namespace

std::vector<std::uint8_t> DrawAppIcon(int size) {
    size = std::max(size, 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    constexpr int kSub = 4;  // 4 × 4 samples per pixel smooth the edges at every size
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const Colour c =
                        Sample((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) /
                                   static_cast<float>(size),
                               (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) /
                                   static_cast<float>(size));
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                   static_cast<std::size_t>(px)) *
                                  4;
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            pixels[i + 0] = byte(a > 0.0f ? r / a : 0.0f);
            pixels[i + 1] = byte(a > 0.0f ? g / a : 0.0f);
            pixels[i + 2] = byte(a > 0.0f ? b / a : 0.0f);
            pixels[i + 3] = byte(a / (kSub * kSub));
        }
    return pixels;
}

}  // namespace Desktop
