#pragma once
#include <string_view>

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace Desktop {

// Draws a named sprite as a small vector picture inside the square that fits the rectangle
// `min`..`max` (ImGui screen coordinates), tinted by `tint` (RGBA 0..1 packed by ImGui). Names are
// matched by the words they contain, ignoring case ("CoinIcon", "icon_coin" → coin). Returns false
// for names it has no picture for.
bool DrawVectorIcon(ImDrawList& draw, std::string_view sprite, const ImVec2& min, const ImVec2& max,
                    const float tint[4], ImFont* font);

}  // namespace Desktop
