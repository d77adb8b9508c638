/*
 * Turns a sprite name into the kind of picture it suggests and paints that picture with ImGui's
 * filled shapes, strokes and text. A name is split into lower-case words, and the first row of an
 * ordered table that matches them decides the kind; the result can be kept and drawn many times.
 * Drawing builds a pen from the target rectangle and the tint, then a switch hands it to the
 * kind's helper. Helpers place shapes in a square from -1 to 1 with y up, and the pen turns these
 * into pixels and tinted colours. Shapes are laid back to front, so the order of calls within a
 * picture matters.
 */
#include "drawing/VectorIcons.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace Drawing {
namespace {

constexpr float kPi = 3.14159265f;

// Maps icon units to pixels and picture colours to tinted ones. It refers to the draw list and the
// tint array without owning them, so it must not outlive either; DrawVectorIcon makes one on the
// stack for each picture.
struct Pen {
    ImDrawList& draw;
    ImVec2 centre;
    float r;  // half the side of the icon's square
    const float* tint;

    // With the centre at (100, 100) and r = 20, P(0.5, 0.5) gives (110, 90): y is subtracted
    // because ImGui's y grows downwards.
    ImVec2 P(float x, float y) const { return ImVec2(centre.x + x * r, centre.y - y * r); }  // y up, -1..1
    // Last of the fields on purpose of the brace list in DrawVectorIcon, which fills them in order
    // of declaration.
    bool whiteTint;
    // The white branch multiplies channel by channel. The other keeps only brightness: the
    // magnet's red (0.9, 0.15, 0.15) weighs 0.375, and divided by 0.7 becomes a shade of about
    // 0.54 of the tint. Black is lifted to 0.3 and white capped at 1.15, so dark details still
    // show in the tint's hue.
    ImU32 C(float red, float green, float blue, float alpha = 1.0f) const {
        if (whiteTint)
            return ImGui::ColorConvertFloat4ToU32(
                ImVec4(red * tint[0], green * tint[1], blue * tint[2], alpha * tint[3]));
        // Shades of the tint by the picture's brightness, as a white-drawn sprite would show.
        const float shade = std::clamp((0.3f * red + 0.59f * green + 0.11f * blue) / 0.7f, 0.3f, 1.15f);
        // A shade of up to 1.15 can push a bright tint past full intensity, hence the cap on each
        // channel. Alpha is not shaded, only multiplied.
        return ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(1.0f, shade * tint[0]),
                                                     std::min(1.0f, shade * tint[1]),
                                                     std::min(1.0f, shade * tint[2]), alpha * tint[3]));
    }
    void Circle(float x, float y, float radius, ImU32 colour) const {
        draw.AddCircleFilled(P(x, y), radius * r, colour, 40);
    }
    // The stroke is centred on the radius, so a ring of radius 0.88 and thickness 0.16 spans
    // roughly 0.80 to 0.96.
    void Ring(float x, float y, float radius, ImU32 colour, float thickness) const {
        draw.AddCircle(P(x, y), radius * r, colour, 40, thickness * r);
    }
    // Takes the lower left and the upper right corner in icon units (x0 < x1, y0 < y1). The y
    // values are swapped between the two points because ImGui wants the upper left and lower right
    // in its downward axis.
    void Box(float x0, float y0, float x1, float y1, ImU32 colour, float rounding = 0.0f) const {
        draw.AddRectFilled(P(x0, y1), P(x1, y0), colour, rounding * r);
    }
    void Line(float x0, float y0, float x1, float y1, ImU32 colour, float thickness) const {
        draw.AddLine(P(x0, y0), P(x1, y1), colour, thickness * r);
    }
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, ImU32 colour) const {
        draw.AddTriangleFilled(P(x0, y0), P(x1, y1), P(x2, y2), colour);
    }
};

void Coin(const Pen& p) {
    p.Circle(0, 0, 0.95f, p.C(0.85f, 0.55f, 0.05f));
    p.Circle(0, 0, 0.78f, p.C(1.0f, 0.8f, 0.15f));
    p.Ring(0, 0, 0.6f, p.C(0.9f, 0.62f, 0.08f), 0.1f);
    p.Box(-0.12f, -0.38f, 0.12f, 0.38f, p.C(0.9f, 0.62f, 0.08f), 0.08f);
    p.Circle(-0.38f, 0.42f, 0.12f, p.C(1.0f, 0.97f, 0.8f, 0.9f));
}

void Magnet(const Pen& p) {
    const ImU32 red = p.C(0.9f, 0.15f, 0.15f), grey = p.C(0.85f, 0.87f, 0.9f);
    p.draw.PathArcTo(p.P(0, 0.05f), 0.55f * p.r, 0.0f, kPi, 24);  // screen y down: 0..pi is the lower half
    // A stroke of 0.36 around radius 0.55 covers 0.37 to 0.73, the same span as the two upright
    // boxes, so bend and legs join without a step. Stroking also empties the draw list's path for
    // the next shape.
    p.draw.PathStroke(red, 0, 0.36f * p.r);
    p.Box(-0.73f, 0.05f, -0.37f, 0.55f, red);
    p.Box(0.37f, 0.05f, 0.73f, 0.55f, red);
    p.Box(-0.73f, 0.55f, -0.37f, 0.85f, grey);
    p.Box(0.37f, 0.55f, 0.73f, 0.85f, grey);
}

void Star(const Pen& p, ImU32 colour) {
    ImVec2 points[10];
    // Starts at the top (90 degrees) and steps by 36 degrees, even points on the outer radius and
    // odd ones on the inner.
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float radius = i % 2 == 0 ? 0.95f : 0.42f;
        points[i] = p.P(radius * std::cos(a), radius * std::sin(a));
    }
    // The outline is concave, so it is filled as a fan of triangles from the centre rather than as
    // one convex shape. The modulo closes it: point 9 pairs with point 0.
    for (int i = 0; i < 10; ++i) p.draw.AddTriangleFilled(p.centre, points[i], points[(i + 1) % 10], colour);
}

void Gear(const Pen& p, ImU32 colour) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        const float c = std::cos(a), s = std::sin(a);
        const float w = 0.17f;
        // One tooth, from 0.45 to 0.95 along its angle and w to either side; (-s, c) is the
        // direction across it. For i = 0 the corners are (0.45, 0.17), (0.95, 0.17), (0.95, -0.17)
        // and (0.45, -0.17).
        const ImVec2 q[4] = {
            p.P(0.45f * c - w * s, 0.45f * s + w * c), p.P(0.95f * c - w * s, 0.95f * s + w * c),
            p.P(0.95f * c + w * s, 0.95f * s - w * c), p.P(0.45f * c + w * s, 0.45f * s - w * c)};
        p.draw.AddQuadFilled(q[0], q[1], q[2], q[3], colour);
    }
    // Covers about 0.37 to 0.67, which overlaps the inner ends of the teeth and leaves the hole in
    // the middle open.
    p.Ring(0, 0, 0.52f, colour, 0.3f);
}

void Speaker(const Pen& p, ImU32 colour, bool off) {
    p.Box(-0.8f, -0.28f, -0.42f, 0.28f, colour);
    p.Triangle(-0.5f, 0.0f, 0.05f, 0.7f, 0.05f, -0.7f, colour);
    // When off, a cross takes the place of the sound waves, hence the early return.
    if (off) {
        p.Line(0.3f, 0.35f, 0.85f, -0.35f, colour, 0.16f);
        p.Line(0.3f, -0.35f, 0.85f, 0.35f, colour, 0.16f);
        return;
    }
    for (float radius : {0.45f, 0.75f}) {
        // From -45 to 45 degrees, opening to the right. The range is symmetric about zero, so
        // ImGui's downward y makes no difference here.
        p.draw.PathArcTo(p.P(0.05f, 0), radius * p.r, -kPi / 4, kPi / 4, 16);
        p.draw.PathStroke(colour, 0, 0.12f * p.r);
    }
}

void Note(const Pen& p, ImU32 colour, bool off) {
    p.Circle(-0.45f, -0.55f, 0.26f, colour);
    p.Circle(0.45f, -0.4f, 0.26f, colour);
    p.Line(-0.22f, -0.55f, -0.22f, 0.7f, colour, 0.12f);
    p.Line(0.68f, -0.4f, 0.68f, 0.85f, colour, 0.12f);
    // The beam runs from -0.28 to 0.74, the outer edges of the two stems: -0.22 and 0.68, each
    // with half of the 0.12 stroke added outwards.
    p.draw.AddQuadFilled(p.P(-0.28f, 0.75f), p.P(0.74f, 0.9f), p.P(0.74f, 0.62f), p.P(-0.28f, 0.47f), colour);
    // Unlike the speaker, the whole note stays and the bar is drawn over it. It is red under a
    // white tint only; otherwise it is a darker shade of the tint.
    if (off) p.Line(-0.85f, 0.85f, 0.85f, -0.85f, p.C(0.9f, 0.2f, 0.2f), 0.14f);
}

void Car(const Pen& p, ImU32 colour) {
    p.Box(-0.9f, -0.3f, 0.9f, 0.15f, colour, 0.12f);
    p.draw.AddQuadFilled(p.P(-0.5f, 0.15f), p.P(-0.3f, 0.55f), p.P(0.4f, 0.55f), p.P(0.6f, 0.15f), colour);
    p.draw.AddQuadFilled(p.P(-0.36f, 0.2f), p.P(-0.22f, 0.46f), p.P(0.02f, 0.46f), p.P(0.02f, 0.2f),
                         p.C(0.2f, 0.3f, 0.4f));
    p.draw.AddQuadFilled(p.P(0.1f, 0.2f), p.P(0.1f, 0.46f), p.P(0.34f, 0.46f), p.P(0.48f, 0.2f),
                         p.C(0.2f, 0.3f, 0.4f));
    // Wheels come after the body because they overlap its lower edge: they reach up to -0.10 while
    // the body ends at -0.3.
    for (float x : {-0.5f, 0.5f}) {
        p.Circle(x, -0.32f, 0.22f, p.C(0.12f, 0.12f, 0.14f));
        p.Circle(x, -0.32f, 0.1f, p.C(0.75f, 0.75f, 0.78f));
    }
}

void Trophy(const Pen& p) {
    const ImU32 gold = p.C(1.0f, 0.78f, 0.15f), dark = p.C(0.8f, 0.55f, 0.05f);
    // The angles 0 to pi give the lower half on screen, the bowl of the cup. A half disc is
    // convex, as PathFillConvex needs, and the box above has the same width of 0.5 to each side.
    p.draw.PathArcTo(p.P(0, 0.35f), 0.5f * p.r, 0.0f, kPi, 20);
    p.draw.PathFillConvex(gold);
    p.Box(-0.5f, 0.35f, 0.5f, 0.8f, gold);
    p.Ring(-0.55f, 0.45f, 0.2f, dark, 0.09f);
    p.Ring(0.55f, 0.45f, 0.2f, dark, 0.09f);
    p.Box(-0.1f, -0.45f, 0.1f, -0.1f, gold);
    p.Box(-0.42f, -0.8f, 0.42f, -0.5f, dark, 0.06f);
}

void Gift(const Pen& p) {
    const ImU32 box = p.C(0.9f, 0.25f, 0.35f), ribbon = p.C(1.0f, 0.85f, 0.25f);
    p.Box(-0.75f, -0.85f, 0.75f, 0.25f, box, 0.06f);
    p.Box(-0.85f, 0.2f, 0.85f, 0.5f, box, 0.06f);
    // Drawn after box and lid so that the ribbon runs across both.
    p.Box(-0.13f, -0.85f, 0.13f, 0.5f, ribbon);
    p.Ring(-0.28f, 0.68f, 0.2f, ribbon, 0.1f);
    p.Ring(0.28f, 0.68f, 0.2f, ribbon, 0.1f);
}

void Cross(const Pen& p, ImU32 colour) {
    p.Line(-0.6f, 0.6f, 0.6f, -0.6f, colour, 0.22f);
    p.Line(-0.6f, -0.6f, 0.6f, 0.6f, colour, 0.22f);
}

void Check(const Pen& p, ImU32 colour) {
    // One path of three points, rather than two lines, so that the stroke is joined at the corner.
    p.draw.PathLineTo(p.P(-0.7f, 0.0f));
    p.draw.PathLineTo(p.P(-0.2f, -0.5f));
    p.draw.PathLineTo(p.P(0.75f, 0.6f));
    p.draw.PathStroke(colour, 0, 0.22f * p.r);
}

void Arrow(const Pen& p, ImU32 colour, float angle) {
    // Points right at angle 0 (radians, counter-clockwise).
    const float c = std::cos(angle), s = std::sin(angle);
    // Rotates in icon units, before y is flipped, so positive angles turn counter-clockwise on
    // screen: the tip (0.8, 0) goes to (0, 0.8), the top, at pi / 2 and to (-0.8, 0), the left, at
    // pi.
    auto q = [&](float x, float y) { return p.P(x * c - y * s, x * s + y * c); };
    p.draw.AddTriangleFilled(q(0.8f, 0.0f), q(0.05f, 0.65f), q(0.05f, -0.65f), colour);
    p.draw.AddQuadFilled(q(-0.75f, 0.22f), q(0.1f, 0.22f), q(0.1f, -0.22f), q(-0.75f, -0.22f), colour);
}

void Home(const Pen& p, ImU32 colour) {
    p.Triangle(-0.9f, 0.05f, 0.0f, 0.85f, 0.9f, 0.05f, colour);
    p.Box(-0.6f, -0.8f, 0.6f, 0.1f, colour);
    // Translucent black, so the door darkens the wall under a white tint; with another tint it
    // becomes a 0.3 shade of it.
    p.Box(-0.18f, -0.8f, 0.18f, -0.25f, p.C(0, 0, 0, 0.35f));
}

void Heart(const Pen& p, ImU32 colour) {
    p.Circle(-0.38f, 0.28f, 0.42f, colour);
    p.Circle(0.38f, 0.28f, 0.42f, colour);
    // The upper corners at 0.78 lie close to the outer edges of the lobes, so the sides run on
    // from the circles down to the point.
    p.Triangle(-0.78f, 0.12f, 0.78f, 0.12f, 0.0f, -0.85f, colour);
}

void Share(const Pen& p, ImU32 colour) {
    p.Line(-0.5f, 0.0f, 0.5f, 0.55f, colour, 0.1f);
    p.Line(-0.5f, 0.0f, 0.5f, -0.55f, colour, 0.1f);
    p.Circle(-0.5f, 0.0f, 0.25f, colour);
    p.Circle(0.5f, 0.55f, 0.25f, colour);
    p.Circle(0.5f, -0.55f, 0.25f, colour);
}

void Lock(const Pen& p, ImU32 colour) {
    // pi to 2 pi is the upper half on screen, the opposite of the magnet's and the trophy's arcs.
    p.draw.PathArcTo(p.P(0, 0.2f), 0.38f * p.r, kPi, 2 * kPi, 16);
    p.draw.PathStroke(colour, 0, 0.14f * p.r);
    p.Box(-0.38f, 0.0f, -0.24f, 0.2f, colour);
    p.Box(0.24f, 0.0f, 0.38f, 0.2f, colour);
    p.Box(-0.6f, -0.8f, 0.6f, 0.05f, colour, 0.1f);
}

void Video(const Pen& p, ImU32 colour) {
    p.Box(-0.85f, -0.55f, 0.85f, 0.55f, colour, 0.2f);
    p.Triangle(-0.22f, 0.3f, -0.22f, -0.3f, 0.32f, 0.0f, p.C(0, 0, 0, 0.6f));
}

void Podium(const Pen& p, ImU32 colour) {
    p.Box(-0.9f, -0.8f, -0.32f, 0.0f, colour, 0.05f);
    p.Box(-0.28f, -0.8f, 0.28f, 0.6f, colour, 0.05f);
    p.Box(0.32f, -0.8f, 0.9f, -0.25f, colour, 0.05f);
}

void Hand(const Pen& p, ImU32 colour) {
    // A swipe hint: a finger dot with a trail upwards.
    p.Circle(0.0f, -0.45f, 0.3f, colour);
    p.Line(0.0f, -0.3f, 0.0f, 0.55f, colour, 0.12f);
    p.Triangle(-0.3f, 0.45f, 0.3f, 0.45f, 0.0f, 0.9f, colour);
}

void Police(const Pen& p) {
    // With a tint that is not white the lamps differ in brightness only, and barely: shades of
    // about 0.56 and 0.58.
    p.Box(-0.8f, -0.35f, -0.05f, 0.35f, p.C(0.95f, 0.15f, 0.15f), 0.2f);
    p.Box(0.05f, -0.35f, 0.8f, 0.35f, p.C(0.2f, 0.4f, 1.0f), 0.2f);
}

void Badge(const Pen& p, ImU32 colour, const char* text, ImFont* font) {
    p.Circle(0, 0, 0.95f, colour);
    // Without a font the disc alone is the picture, and it still counts as drawn.
    if (!font) return;
    const float size = p.r * 1.0f;
    // The huge maximum width and a wrap width of 0 measure the text as one unwrapped line; half of
    // the extent is then taken off the centre to place its upper left corner.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    p.draw.AddText(font, size, ImVec2(p.centre.x - extent.x * 0.5f, p.centre.y - extent.y * 0.5f),
                   p.C(1, 1, 1), text);
}

// A white letter in the middle of the icon.
void Letter(const Pen& p, const char* text, ImFont* font) {
    if (!font) return;
    // 70% of the square's side, as r is half of it; Badge's text takes 50%.
    const float size = p.r * 1.4f;
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    p.draw.AddText(font, size, ImVec2(p.centre.x - extent.x * 0.5f, p.centre.y - extent.y * 0.5f),
                   p.C(1, 1, 1), text);
}

// The words of a sprite name, lower case: split at anything but letters and digits and where
// a capital follows a small letter ("PauseButton_icon2" → pause, button, icon2).
int Words(std::string_view text, std::string (&words)[8]) {
    // Returns how many entries were filled. At most eight words are kept and later ones are
    // dropped, so a match can only come from the first eight.
    int count = 0;
    std::string current;
    auto flush = [&] {
        // Empty words are skipped, so "icon__coin" gives two words, not three.
        if (!current.empty() && count < 8) words[count++] = current;
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes beyond ASCII.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c)) {
            flush();
            continue;
        }
        // Only a small letter before the capital splits: "HUDCoin" stays the single word
        // "hudcoin", which does not begin with "coin", and a digit before a capital does not split
        // either.
        if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(text[i - 1]))) flush();
        current += static_cast<char>(std::tolower(c));
    }
    // The last word has no separator after it to end it.
    flush();
    return count;
}

}  // namespace

VectorIcon FindVectorIcon(std::string_view sprite) {
    using Kind = VectorIcon::Kind;
    std::string words[8];
    const int count = Words(sprite, words);
    // A word that begins with the given one ("coins", "settings" count), or is exactly it.
    auto has = [&](const char* word) {
        // Searching backwards from position 0 can match only at the start of the word, which makes
        // this a prefix test.
        for (int i = 0; i < count; ++i)
            if (words[i].rfind(word, 0) == 0) return true;
        return false;
    };
    // For short words that would catch too much as a prefix: "up" would also match "upgrade", and
    // "ad" would match "address".
    auto is = [&](const char* word) {
        for (int i = 0; i < count; ++i)
            if (words[i] == word) return true;
        return false;
    };
    VectorIcon icon;
    // Set whatever the kind turns out to be; of the pictures, only the music and sound ones read
    // it.
    icon.off = is("off") || has("mute") || is("disabled");
    // The first that matches, in this order: "gear" alone is the gearbox's plate, a word starting
    // with it a settings wheel; "x" alone a cross, "x2" the doubler.
    const std::pair<bool, Kind> choices[] = {
        {is("ring") || has("dial"), Kind::Ring},
        {is("gear") || is("gears"), Kind::GearPlate},
        {has("coin"), Kind::Coin},
        {has("magnet"), Kind::Magnet},
        {has("double") || is("x2") || has("multiplier"), Kind::Doubler},
        {has("star") || has("score") || has("best"), Kind::Star},
        {has("setting") || has("gear") || has("option"), Kind::Settings},
        {has("music"), Kind::Music},
        {has("sound") || has("sfx") || has("audio") || has("speaker"), Kind::Sound},
        {has("trophy") || has("cup"), Kind::Trophy},
        {has("leader") || has("rank") || has("podium"), Kind::Podium},
        {has("gift") || has("present"), Kind::Gift},
        {has("police") || has("siren"), Kind::Police},
        {has("car") || has("avatar") || has("vehicle") || has("garage") || has("shop") || has("store"),
         Kind::Car},
        {has("close") || has("cross") || has("quit") || is("x"), Kind::Cross},
        {has("check") || has("tick") || has("confirm"), Kind::Check},
        {has("pause"), Kind::Pause},
        {has("play") || has("resume") || has("continue"), Kind::Play},
        {has("restart") || has("retry") || has("replay"), Kind::Restart},
        {has("home") || has("menu"), Kind::Home},
        {has("back") || is("left"), Kind::Left},
        {is("right") || has("next") || has("forward"), Kind::Right},
        {is("up"), Kind::Up},
        {is("down"), Kind::Down},
        {has("heart") || has("life") || has("rate"), Kind::Heart},
        {has("share"), Kind::Share},
        {has("facebook"), Kind::Facebook},
        {has("twitter"), Kind::Twitter},
        {has("instagram"), Kind::Instagram},
        {has("youtube"), Kind::Youtube},
        {has("lock"), Kind::Lock},
        {has("video") || is("ad") || is("ads") || has("reward"), Kind::Video},
        {has("hand") || has("swipe") || has("finger"), Kind::Hand},
        {has("shine") || has("sparkle") || has("glint"), Kind::Glint},
        {has("circle") || is("dot") || is("round"), Kind::Circle},
    };
    // Every test has already run when the table was built; this only takes the first true row.
    // "BackToMenu" matches both the home and the left row and becomes Home, which stands higher,
    // so moving a row can change the picture of existing names.
    for (const auto& [matches, kind] : choices)
        if (matches) {
            icon.kind = kind;
            break;
        }
    return icon;
}

bool DrawVectorIcon(ImDrawList& draw, const VectorIcon& icon, const ImVec2& min, const ImVec2& max,
                    const float tint[4], ImFont* font, float radialFill) {
    using Kind = VectorIcon::Kind;
    // The shorter side sets the square: a rectangle of 100 by 40 gives r = 20 and leaves 30 pixels
    // free to the left and right.
    const float side = std::min(max.x - min.x, max.y - min.y);
    // Comes before the switch, so a tiny or inverted rectangle returns true even for a kind of
    // None.
    if (side <= 1.0f) return true;
    // A small tolerance below full white; alpha plays no part, so a fading white icon keeps its
    // own colours.
    const bool whiteTint = tint[0] > 0.97f && tint[1] > 0.97f && tint[2] > 0.97f;
    const Pen p{draw, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f), side * 0.5f, tint, whiteTint};
    const ImU32 white = p.C(1, 1, 1);
    const bool off = icon.off;

    // There is no default: a kind added to the enum without a case here would draw nothing and
    // still return true.
    switch (icon.kind) {
        case Kind::None:
            return false;
        case Kind::Ring: {
            // A dial: a faint full ring and the filled part swept clockwise from the top.
            const float thickness = 0.16f;
            p.Ring(0, 0, 0.88f, p.C(1, 1, 1, 0.25f), thickness);
            const float fill = std::clamp(radialFill, 0.0f, 1.0f);
            if (fill > 0.0f) {
                // With y downwards -pi / 2 is the top and growing angles run clockwise: a fill of
                // 0.25 ends at angle 0, on the right.
                draw.PathArcTo(p.centre, 0.88f * p.r, -kPi / 2, -kPi / 2 + 2 * kPi * fill, 48);
                draw.PathStroke(white, 0, thickness * p.r);
            }
            break;
        }
        case Kind::GearPlate: {
            // A gear of the gearbox: a framed plate in the full rectangle; its number sits on top.
            const float rounding = std::min(max.x - min.x, max.y - min.y) * 0.22f;
            // Uses the rectangle itself instead of the pen's square, so the plate can be oblong.
            // Its colour bypasses Pen::C and stays dark under any tint; only the tint's alpha is
            // applied.
            draw.AddRectFilled(min, max,
                               ImGui::ColorConvertFloat4ToU32(ImVec4(0.02f, 0.03f, 0.08f, 0.7f * tint[3])),
                               rounding);
            // The frame is never thinner than 2 pixels: a side of 20 would give 1.4 and gets 2, a
            // side of 60 gets 4.2.
            draw.AddRect(min, max, p.C(1, 1, 1), rounding, 0, std::max(2.0f, side * 0.07f));
            break;
        }
        case Kind::Coin:
            Coin(p);
            break;
        case Kind::Magnet:
            Magnet(p);
            break;
        case Kind::Doubler:
            Badge(p, p.C(0.55f, 0.25f, 0.9f), "x2", font);
            break;
        case Kind::Star:
            Star(p, p.C(1.0f, 0.82f, 0.2f));
            break;
        case Kind::Settings:
            Gear(p, white);
            break;
        case Kind::Music:
            Note(p, white, off);
            break;
        case Kind::Sound:
            Speaker(p, white, off);
            break;
        case Kind::Trophy:
            Trophy(p);
            break;
        case Kind::Podium:
            Podium(p, white);
            break;
        case Kind::Gift:
            Gift(p);
            break;
        case Kind::Police:
            Police(p);
            break;
        case Kind::Car:
            Car(p, white);
            break;
        case Kind::Cross:
            Cross(p, white);
            break;
        case Kind::Check:
            Check(p, white);
            break;
        case Kind::Pause:
            p.Box(-0.55f, -0.7f, -0.15f, 0.7f, white, 0.1f);
            p.Box(0.15f, -0.7f, 0.55f, 0.7f, white, 0.1f);
            break;
        case Kind::Play:
            p.Triangle(-0.5f, 0.75f, -0.5f, -0.75f, 0.8f, 0.0f, white);
            break;
        case Kind::Restart:
            // Runs clockwise from the upper right almost round to the top, leaving a gap there;
            // the triangle sits on the arc's starting end as the arrowhead.
            draw.PathArcTo(p.P(0, 0), 0.6f * p.r, -kPi * 0.2f, kPi * 1.45f, 28);
            draw.PathStroke(white, 0, 0.2f * p.r);
            p.Triangle(0.35f, 0.72f, 0.95f, 0.45f, 0.55f, 0.05f, white);
            break;
        case Kind::Home:
            Home(p, white);
            break;
        case Kind::Left:
            Arrow(p, white, kPi);
            break;
        case Kind::Right:
            Arrow(p, white, 0.0f);
            break;
        case Kind::Up:
            Arrow(p, white, kPi / 2);
            break;
        case Kind::Down:
            Arrow(p, white, -kPi / 2);
            break;
        case Kind::Heart:
            Heart(p, p.C(0.95f, 0.25f, 0.35f));
            break;
        case Kind::Share:
            Share(p, white);
            break;
        case Kind::Facebook:
            p.Box(-0.9f, -0.9f, 0.9f, 0.9f, p.C(0.23f, 0.35f, 0.62f), 0.25f);
            Letter(p, "f", font);
            break;
        case Kind::Twitter:
            p.Circle(0, 0, 0.92f, p.C(0.11f, 0.63f, 0.95f));
            Letter(p, "t", font);
            break;
        case Kind::Instagram:
            p.Box(-0.9f, -0.9f, 0.9f, 0.9f, p.C(0.82f, 0.22f, 0.52f), 0.3f);
            draw.AddRect(p.P(-0.6f, 0.6f), p.P(0.6f, -0.6f), white, 0.3f * p.r, 0, 0.14f * p.r);
            p.Ring(0, 0, 0.28f, white, 0.13f);
            p.Circle(0.36f, 0.36f, 0.08f, white);
            break;
        case Kind::Youtube:
            p.Box(-0.95f, -0.65f, 0.95f, 0.65f, p.C(0.9f, 0.1f, 0.1f), 0.3f);
            p.Triangle(-0.28f, 0.36f, -0.28f, -0.36f, 0.4f, 0.0f, white);
            break;
        case Kind::Lock:
            Lock(p, white);
            break;
        case Kind::Video:
            Video(p, white);
            break;
        case Kind::Hand:
            Hand(p, white);
            break;
        case Kind::Glint: {
            // A four-pointed glint.
            const ImU32 glow = p.C(1, 1, 1, 0.35f);
            // The faint glow goes first so that the two crossed slim diamonds lie on top of it.
            p.Circle(0, 0, 0.32f, glow);
            draw.AddQuadFilled(p.P(0, 0.95f), p.P(0.16f, 0), p.P(0, -0.95f), p.P(-0.16f, 0), white);
            draw.AddQuadFilled(p.P(0.95f, 0), p.P(0, 0.16f), p.P(-0.95f, 0), p.P(0, -0.16f), white);
            break;
        }
        case Kind::Circle:
            p.Circle(0, 0, 0.95f, white);
            break;
    }
    return true;
}

}  // namespace Drawing
