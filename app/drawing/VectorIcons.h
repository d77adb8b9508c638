#pragma once
#include <string_view>

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace Drawing {

// The picture a sprite name shows, found once per name: names are matched by the words they
// contain, ignoring case ("CoinIcon", "icon_coin" → coin); "off", "mute" or "disabled" among
// them strike a sound or music picture through.
struct VectorIcon {
    enum class Kind : unsigned char {
        None,  // no picture for the name
        Ring,
        GearPlate,
        Coin,
        Magnet,
        Doubler,
        Star,
        Settings,
        Music,
        Sound,
        Trophy,
        Podium,
        Gift,
        Police,
        Car,
        Cross,
        Check,
        Pause,
        Play,
        Restart,
        Home,
        Left,
        Right,
        Up,
        Down,
        Heart,
        Share,
        Facebook,
        Twitter,
        Instagram,
        Youtube,
        Lock,
        Video,
        Hand,
        Glint,
        Circle,
    };
    Kind kind = Kind::None;
    bool off = false;
};
VectorIcon FindVectorIcon(std::string_view sprite);

// Draws the picture inside the square that fits the rectangle `min`..`max` (ImGui screen
// coordinates). As with sprites, the image colour `tint` (RGBA 0..1) multiplies the picture: a
// white tint shows the picture's own colours, any other tint shows the picture in shades of it.
// `radialFill` (0..1) sweeps a "ring" clockwise from the top (dials). Returns false when there
// is no picture (a rectangle too small to show one counts as drawn).
bool DrawVectorIcon(ImDrawList& draw, const VectorIcon& icon, const ImVec2& min, const ImVec2& max,
                    const float tint[4], ImFont* font, float radialFill = 1.0f);

}  // namespace Drawing
