#pragma once
#include <array>

struct ImFont;

namespace Drawing {

// The DejaVu fonts the UI draws with, baked at a few sizes; text of any size is drawn from the
// nearest baked size at or above it (or the largest), so it stays sharp.
class Fonts {
public:
    // Loads into the current ImGui context's atlas; falls back to ImGui's own font with one
    // console error when the DejaVu files are missing.
    void Load(float pixelScale);
    ImFont* Pick(float pixelSize, bool bold) const;
    ImFont* Panel() const { return panel_; }

private:
    static constexpr std::array<float, 4> kSizes{18.0f, 30.0f, 52.0f, 88.0f};
    std::array<ImFont*, 4> regular_{};
    std::array<ImFont*, 4> bold_{};
    ImFont* panel_ = nullptr;
};

}  // namespace Drawing
