#pragma once
#include <string_view>

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace Desktop {

// Draws a named sprite as a small vector picture inside the square that fits the rectangle
// `min`..`max` (ImGui screen coordinates). Names are matched by the words they contain, ignoring
// case ("CoinIcon", "icon_coin" → coin). As with sprites, the image colour `tint` (RGBA 0..1)
// multiplies the picture: a white tint shows the picture's own colours, any other tint shows the
// picture in shades of it. `radialFill` (0..1) sweeps a "ring" clockwise from the top (dials).
// Returns false for names it has no picture for.
bool DrawVectorIcon(ImDrawList& draw, std::string_view sprite, const ImVec2& min, const ImVec2& max,
                    const float tint[4], ImFont* font, float radialFill = 1.0f);

}  // namespace Desktop
